/*
 * Turns window calls into changes of plain fields, and for the calls whose order matters also into
 * a line of text in `events`.
 */
#include "host/fake/fake_window_host.h"

namespace tavilo {

// Appended lines, like those of SetLogLines, leave no entry in `events`; clearing a log does.
void FakeWindowHost::AppendToLog(LogView view, std::string_view line) {
  Log(view).emplace_back(line);
}

void FakeWindowHost::ClearLog(LogView view) {
  Log(view).clear();
  events.push_back(view == LogView::RecordingLog ? "ClearLog(RecordingLog)"
                                                 : "ClearLog(PlaybackLog)");
}

void FakeWindowHost::SetLogLines(LogView view, const EventList& lines) {
  Log(view) = lines.Lines();
}

void FakeWindowHost::SetCaption(const std::string& text) {
  caption = text;
  events.push_back("SetCaption(" + text + ")");
}

void FakeWindowHost::SetSamplingTimerEnabled(bool enabled) {
  sampling_timer_enabled = enabled;
  events.push_back(enabled ? "SamplingTimer(on)" : "SamplingTimer(off)");
}

bool FakeWindowHost::IsChecked(OptionBox box) const {
  // A box that was never set reads as unchecked, and the lookup adds nothing to the map.
  auto found = checked.find(box);
  return found != checked.end() && found->second;
}

void FakeWindowHost::ProcessMessages() {
  // Counted before the hook runs, so the hook sees 1 during the first pump.
  ++pumps;
  if (on_pump) on_pump();
}

void FakeWindowHost::ShowInTray(const std::string& title, const std::string& text) {
  minimised = true;
  events.push_back("ShowInTray(" + title + "|" + text + ")");
}

void FakeWindowHost::RestoreWindow() {
  minimised = false;
  events.push_back("RestoreWindow");
}

}  // namespace tavilo
