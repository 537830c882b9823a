#pragma once

// What the command line's end-to-end tests share: the fixtures with and
// without a display, and the helpers that read what happened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/desktop_driver.h"
#include "support/recording_check.h"
#include "support/tavilo_process.h"
#include "support/temp_folder.h"
#include "support/x11_test_environment.h"
#include "support/x_input_listener.h"
#include "support/xvfb_server.h"

namespace tavilo {

using Event = XInputListener::Event;

// The button presses and releases another client saw, as "press X:Y bN".
inline std::vector<std::string> Buttons(const std::vector<Event>& events) {
  std::vector<std::string> seen;
  for (const Event& event : events) {
    if (event.kind == Event::Motion) continue;
    seen.push_back(std::string(event.kind == Event::Press ? "press " : "release ") +
                   std::to_string(event.x) + ":" + std::to_string(event.y) + " b" +
                   std::to_string(event.button));
  }
  return seen;
}

inline unsigned long PressTime(const std::vector<Event>& events, int x) {
  for (const Event& event : events) {
    if (event.kind == Event::Press && event.x == x) return event.time;
  }
  return 0;
}

class CommandLineTest : public ::testing::Test {
 protected:
  TempFolder folder;
  XInputListener listener{X11TestEnvironment::DisplayName()};
};

// A quick press, as a person taps a key: held for 100 ms.
inline void TapKey(const std::string& key) {
  Shell("xdotool keydown " + key + "; sleep 0.1; xdotool keyup " + key);
}

// The lines of a file other than pauses.
inline std::vector<std::string> EventLines(const std::string& file) {
  std::vector<std::string> events;
  for (const std::string& line : CrLfLines(ReadBytes(file))) {
    if (line.rfind("PAUSE:", 0) != 0) events.push_back(line);
  }
  return events;
}

// Waits for a process that is not the caller's child (started by a shell
// in the background): true once /proc shows it no more, or as a zombie.
inline bool WaitForGone(pid_t pid, int milliseconds) {
  return WaitFor(
      [&] {
        const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
        const size_t state = stat.rfind(") ");
        return state == std::string::npos || stat[state + 2] == 'Z';
      },
      milliseconds);
}

// Starts a shell command in the background; the process id of its last
// part.
inline pid_t StartInBackground(const std::string& command) {
  return static_cast<pid_t>(std::stol(Shell(command + " & echo $!")));
}

class CommandLineWithoutDisplayTest : public ::testing::Test {
 protected:
  static std::string Run(const std::string& arguments) {
    return Tavilo(arguments, "env -u DISPLAY");
  }
  TempFolder folder;
};

// A picture rendered to pixels (librsvg, white background), as text rows
// of "R G B" read through netpbm.
class RenderedPicture {
 public:
  explicit RenderedPicture(const std::string& svg_file) {
    const std::string ppm =
        Shell("rsvg-convert -b white " + svg_file + " | pngtopnm -plain | tr -s ' \\n' ' '");
    std::istringstream in(ppm);
    std::string magic;
    int max = 0;
    in >> magic >> width_ >> height_ >> max;
    pixels_.resize(static_cast<size_t>(width_) * height_ * 3);
    for (int& value : pixels_) in >> value;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether anything is drawn at x:y (or within a pixel of it).
  bool Covered(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const size_t at = (static_cast<size_t>(y + dy) * width_ + (x + dx)) * 3;
        if (pixels_[at] + pixels_[at + 1] + pixels_[at + 2] < 3 * 230) return true;
      }
    }
    return false;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<int> pixels_;
};

}  // namespace tavilo
