/*
 * Stands in for a window without showing one. The commands under test call the overrides; the test
 * reads the public fields afterwards, or sets `checked` and `on_pump` beforehand to steer the run.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/window_host.h"

namespace tavilo {

// A window host that keeps the logs and the caption in memory and records
// every window-presence call, in order, in `events`.
class FakeWindowHost : public WindowHost {
 public:
  void AppendToLog(LogView view, std::string_view line) override;
  void ClearLog(LogView view) override;
  void SetLogLines(LogView view, const EventList& lines) override;
  void SetCaption(const std::string& text) override;
  void SetSamplingTimerEnabled(bool enabled) override;
  // No real timer runs here: the enabled flags only record what was asked, and the caller must
  // make the ticks itself.
  int SamplingInterval() const override { return 10; }
  void SetProbeTimerEnabled(bool enabled) override { probe_timer_enabled = enabled; }
  bool IsChecked(OptionBox box) const override;
  void ProcessMessages() override;
  void ShowInTray(const std::string& title, const std::string& text) override;
  void RestoreWindow() override;
  void HideTrayIcon() override { events.push_back("HideTrayIcon"); }
  // Kept apart from `events`, so the order between a message and a window call is not recorded.
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  // Returns the log itself, not a copy: writing through it changes what the test reads.
  std::vector<std::string>& Log(LogView view) {
    return view == LogView::RecordingLog ? recording_log : playback_log;
  }

  std::vector<std::string> recording_log;
  std::vector<std::string> playback_log;
  std::string caption = "Tavilo";
  bool sampling_timer_enabled = false;
  bool probe_timer_enabled = false;
  bool minimised = false;
  std::map<OptionBox, bool> checked;
  int pumps = 0;
  // Runs inside ProcessMessages, which lets a test act in the middle of a command.
  std::function<void()> on_pump;
  std::vector<std::string> events;
  std::vector<std::string> messages;
};

}  // namespace tavilo
