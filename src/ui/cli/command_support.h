#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "input/desktop_input.h"
#include "script/event_list.h"
#include "ui/cli/command_line.h"

namespace tavilo {

// What the commands share: messages, loading, the desktop, the status line.

// "tavilo: MESSAGE" on stderr.
void Complain(const std::string& message);

// Loads `file` into the list; on failure says why and returns false.
bool LoadForCommand(const std::string& file, EventList& list);

// Opens the desktop for `command`; on failure says why and returns null.
std::unique_ptr<DesktopInput> OpenDesktop(const DesktopOpener& open_desktop, const char* command);

// "FILE:LINE: MESSAGE" for a line that failed.
std::string LineFailure(const std::string& file, int line, const std::string& message);

// "1.5 s".
std::string Seconds(double seconds);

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
  void Show(const std::string& text);
  void Clear();

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace tavilo
