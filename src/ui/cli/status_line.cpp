/*
 * Keeps one line on stderr up to date by returning to its start and erasing what is left of the
 * old text.
 */
#include "ui/cli/status_line.h"

#include <cstdio>

#include "script/text_codec.h"
#include "ui/cli/console.h"

namespace tavilo {

StatusLine::StatusLine() : enabled_(ErrorOutputIsTerminal()) {}

bool StatusLine::Due() {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  // The first text need not wait; after that, asking 60 ms after the last yes gives false.
  if (shown_ && now - last_ < std::chrono::milliseconds(100)) return false;
  last_ = now;
  return true;
}

void StatusLine::Show(const std::string& text) {
  if (!enabled_) return;
  std::fprintf(stderr, "\r%s\033[K", EscapedControls(text).c_str());
  std::fflush(stderr);
  shown_ = true;
}

void StatusLine::Clear() {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace tavilo
