#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/event_list.h"

namespace tavilo {

// The two log views: the recording log (left) and the playback log (right).
enum class LogView { RecordingLog, PlaybackLog };

// The playback options.
enum class OptionBox { CyclePlay, SkipMoves, SkipClicks };

// Everything the commands need of the main window. The Qt and the Win32
// frontends provide it; tests use a fake.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  virtual void AppendToLog(LogView view, std::string_view line) = 0;
  virtual void ClearLog(LogView view) = 0;
  // Replaces a log view's content with the list's lines.
  virtual void SetLogLines(LogView view, const EventList& lines) = 0;

  virtual void SetCaption(const std::string& caption) = 0;

  // The timer that drives a recording's ticks, and its interval.
  virtual void SetSamplingTimerEnabled(bool enabled) = 0;
  virtual int SamplingInterval() const = 0;
  // The timer of the Test command's key-state probe.
  virtual void SetProbeTimerEnabled(bool enabled) = 0;

  virtual bool IsChecked(OptionBox box) const = 0;

  // Processes every pending window message and returns when none is left.
  virtual void ProcessMessages() = 0;

  // Minimises the window and shows the notification-area icon with a balloon.
  virtual void ShowInTray(const std::string& balloon_title, const std::string& balloon_text) = 0;
  // Hides the notification-area icon and brings the window back to the front.
  virtual void RestoreWindow() = 0;
  // Hides the notification-area icon and leaves the window as it is.
  virtual void HideTrayIcon() = 0;

  // A modal box with the text, no icon, one OK button, the application title.
  virtual void ShowMessage(const std::string& text) = 0;

  // A playback run starts (`running`) or ends; runs nest when Play is
  // clicked during one. Meanwhile a frontend that can lets a stop from
  // outside (`tavilo stop`) reach it, and says so through StopAsked.
  virtual void PlaybackRunning(bool) {}
  virtual bool StopAsked() { return false; }
};

}  // namespace tavilo
