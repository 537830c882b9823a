#include "player/player.h"

#include <algorithm>
#include <exception>

#include "input/key_names.h"
#include "player/play_event_line.h"

namespace tavilo {
namespace {

constexpr uint32_t kEmptyCycleGapSlice = 50;

}  // namespace

void Player::ButtonTracker::InjectButton(int button, bool down) {
  input_.InjectButton(button, down);
  const auto held = std::find(buttons_down_.begin(), buttons_down_.end(), button);
  if (down && held == buttons_down_.end()) buttons_down_.push_back(button);
  if (!down && held != buttons_down_.end()) buttons_down_.erase(held);
}

// The stop key typed by a line must be seen as the run's own before the stop
// key is next looked at.
bool Player::ButtonTracker::KeyEvent(std::string_view name, bool down) {
  if (!input_.KeyEvent(name, down)) return false;
  if (stop_key_ != nullptr && FindKeyName(name) == stop_key_) input_.Settle();
  if (down) {
    keys_down_.Press(name);
  } else {
    keys_down_.Release(name);
  }
  return true;
}

bool Player::ButtonTracker::Holds(const KeyName& key) const {
  for (const std::string& name : keys_down_.Names()) {
    if (FindKeyName(name) == &key) return true;
  }
  return false;
}

void Player::ButtonTracker::ReleaseAll() {
  while (!keys_down_.Empty()) input_.KeyEvent(keys_down_.TakeLast(), false);
  for (; !buttons_down_.empty(); buttons_down_.pop_back()) {
    input_.InjectButton(buttons_down_.back(), false);
  }
}

void Player::Play() {
  // What the desktop holds back goes out at the end, however the run ends.
  struct ReleaseOnExit {
    ButtonTracker& buttons;
    ~ReleaseOnExit() {
      buttons.ReleaseAll();
      buttons.Settle();
    }
  } release{buttons_};
  // Passes follow each other in a loop, so a long cycling run keeps a flat
  // stack.
  int pass = 1;
  while (RunPass(pass) == PassEnd::AnotherPass) ++pass;
}

// A stop key that the run's own lines hold down is not the user's.
bool Player::StopKeyHeld() {
  return input_.KeyState(*options_.stop_key).held && !buttons_.Holds(*options_.stop_key);
}

void Player::Stop(int line) {
  stop_reported_ = true;
  const bool key = !stop_requested_;
  stop_requested_ = true;
  report_.PlaybackStopped(key ? PlaybackEnd::StopKey : stop_why_, line, {});
}

Player::PassEnd Player::RunPass(int pass) {
  report_.PassStarted(pass);
  stop_requested_ = false;
  stop_why_ = PlaybackEnd::StopRequest;
  stop_reported_ = false;

  const int count = list_.Count();
  for (int i = 0; i < count; ++i) {
    report_.BetweenLines();
    if (stop_requested_ && stop_why_ == PlaybackEnd::ListReleased) {
      report_.PlaybackStopped(PlaybackEnd::ListReleased, i, {});
      return PassEnd::Finished;
    }
    if (stop_requested_ || StopKeyHeld()) {
      Stop(i);
      break;
    }
    try {
      PlayLine(i);
    } catch (const std::exception& error) {
      report_.PlaybackStopped(PlaybackEnd::Failed, i + 1, error.what());
      throw;
    }
  }

  if (!options_.cycle) {
    if (!stop_reported_) report_.PlaybackStopped(PlaybackEnd::ListEnd, count, {});
    return PassEnd::Finished;
  }
  if (count == 0) return WaitEmptyCycleGap();
  // The gap follows every pass, also one that was stopped.
  input_.Sleep(kCycleGapMilliseconds);
  if (!stop_requested_) return PassEnd::AnotherPass;
  if (!stop_reported_) Stop(0);
  return PassEnd::Finished;
}

void Player::PlayLine(int index) {
  buttons_.SetStopKey(options_.stop_key);
  report_.LineTaken(index, list_.Get(index));
  PlayEventLine(buttons_, list_, index,
                {options_.skip_moves, options_.skip_clicks, options_.skip_keys});
}

// A pass over an empty list never reaches a line, so the gap itself lets the
// frontend in and ends the run on a stop, when cycling is turned off or when
// the list is released.
Player::PassEnd Player::WaitEmptyCycleGap() {
  for (uint32_t waited = 0; waited < kCycleGapMilliseconds; waited += kEmptyCycleGapSlice) {
    input_.Sleep(kEmptyCycleGapSlice);
    report_.BetweenLines();
    if (stop_requested_ && stop_why_ == PlaybackEnd::ListReleased) {
      report_.PlaybackStopped(PlaybackEnd::ListReleased, 0, {});
      return PassEnd::Finished;
    }
    if (stop_requested_ || StopKeyHeld()) {
      Stop(0);
      return PassEnd::Finished;
    }
    if (!options_.cycle) {
      report_.PlaybackStopped(PlaybackEnd::ListEnd, 0, {});
      return PassEnd::Finished;
    }
  }
  return PassEnd::AnotherPass;
}

}  // namespace tavilo
