/*
 * Stands in for the window so that code written against WindowHost can be tested without one.
 * Calls change plain public fields, which a test reads back or sets beforehand, while `events`
 * keeps the order of the calls that note themselves there. Appended lines, replaced logs, Timer3
 * and messages leave no event.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/window_host.h"

namespace tavilo {

// A window host that keeps the logs and the caption in memory and records
// every window-presence call, in order, in `events`.
class FakeWindowHost : public WindowHost {
 public:
  void AppendToLog(LogView view, std::string_view line) override { Log(view).emplace_back(line); }
  void ClearLog(LogView view) override {
    Log(view).clear();
    events.push_back(view == LogView::Memo1 ? "ClearLog(Memo1)" : "ClearLog(Memo2)");
  }
  void SetLogLines(LogView view, const EventList& lines) override { Log(view) = lines.Lines(); }
  void SetCaption(const std::string& text) override {
    caption = text;
    events.push_back("SetCaption(" + text + ")");
  }
  void SetTimer1Enabled(bool enabled) override {
    timer1_enabled = enabled;
    events.push_back(enabled ? "Timer1(on)" : "Timer1(off)");
  }
  int Timer1Interval() const override { return 10; }
  void SetTimer3Enabled(bool enabled) override { timer3_enabled = enabled; }
  // A box the test has not set counts as unchecked; find is used because operator[] would insert
  // and cannot be called on a const map.
  bool IsChecked(OptionBox box) const override {
    auto found = checked.find(box);
    return found != checked.end() && found->second;
  }
  void ProcessMessages() override {
    // Counted before the hook runs, so on_pump sees 1 on the first call and can act at a chosen
    // pump.
    ++pumps;
    if (on_pump) on_pump();
  }
  void ShowInTray(const std::string& title, const std::string& text) override {
    minimised = true;
    events.push_back("ShowInTray(" + title + "|" + text + ")");
  }
  void RestoreWindow() override {
    minimised = false;
    events.push_back("RestoreWindow");
  }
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
