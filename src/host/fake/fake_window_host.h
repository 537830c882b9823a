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
  void SetTimer1Enabled(bool enabled) override;
  int Timer1Interval() const override { return 10; }
  void SetTimer3Enabled(bool enabled) override { timer3_enabled = enabled; }
  bool IsChecked(OptionBox box) const override;
  void ProcessMessages() override;
  void ShowInTray(const std::string& title, const std::string& text) override;
  void RestoreWindow() override;
  void HideTrayIcon() override { events.push_back("HideTrayIcon"); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  std::vector<std::string>& Log(LogView view) { return view == LogView::Memo1 ? memo1 : memo2; }

  std::vector<std::string> memo1;
  std::vector<std::string> memo2;
  std::string caption = "Tavilo";
  bool timer1_enabled = false;
  bool timer3_enabled = false;
  bool minimised = false;
  std::map<OptionBox, bool> checked;
  int pumps = 0;
  std::function<void()> on_pump;
  std::vector<std::string> events;
  std::vector<std::string> messages;
};

}  // namespace tavilo
