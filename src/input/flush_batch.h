#pragma once

namespace tavilo {

// Events a desktop queues go out in batches of kEvery, well within a client
// library's buffer (about a hundred moves on Wayland), and at every wait and
// settle: a flush per event would cost a playback of many moves its speed.
class FlushBatch {
 public:
  static constexpr int kEvery = 32;

  // Notes one event queued; true when the batch is full, to go out now.
  bool Queued() {
    if (++queued_ < kEvery) return false;
    queued_ = 0;
    return true;
  }
  // The queue went out (a wait, a settle).
  void Sent() { queued_ = 0; }

 private:
  int queued_ = 0;
};

}  // namespace tavilo
