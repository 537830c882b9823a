#pragma once

#include <chrono>
#include <string>

namespace tavilo {

// One status line on stderr when it is a terminal, redrawn at most ten
// times a second and cleared at the end.
class StatusLine {
 public:
  StatusLine();
  ~StatusLine() { Clear(); }
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  // Whether a new text may be shown now.
  bool Due();
  // Shows `text` now (nothing when stderr is no terminal).
  void Show(const std::string& text);
  void Clear();

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace tavilo
