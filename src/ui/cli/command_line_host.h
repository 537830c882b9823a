#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/window_host.h"

namespace tavilo {

// The window host of a command-line run: the option boxes answer from the
// command's options, there are no logs to show and no tray. It counts the
// lines of the playback log instead of keeping them, so a failure can name
// its line, and it notes what the recorder and the player ask of the window.
class CommandLineHost : public WindowHost {
 public:
  bool cycle = false;
  bool skip_moves = false;
  bool skip_clicks = false;
  // Called after each line the player takes, and on each message pump.
  std::function<void()> on_progress;

  // The place in the pass: lines taken so far (the last one is the line
  // being played) and the passes begun.
  int LinesTaken() const { return lines_taken_; }
  int Passes() const { return passes_; }
  bool Timer1Enabled() const { return timer1_enabled_; }
  bool Stopped() const { return stopped_; }

  void AppendToLog(LogView view, std::string_view line) override;
  void ClearLog(LogView view) override;
  void SetLogLines(LogView, const EventList&) override {}
  void SetCaption(const std::string& caption) override;
  void SetTimer1Enabled(bool enabled) override { timer1_enabled_ = enabled; }
  int Timer1Interval() const override { return 10; }
  void SetTimer3Enabled(bool) override {}
  bool IsChecked(OptionBox box) const override;
  void ProcessMessages() override;
  void ShowInTray(const std::string&, const std::string&) override {}
  void RestoreWindow() override {}
  void HideTrayIcon() override {}
  void ShowMessage(const std::string&) override {}

 private:
  int lines_taken_ = 0;
  int passes_ = 0;
  bool timer1_enabled_ = false;
  bool stopped_ = false;
};

}  // namespace tavilo
