#include "recorder/recorder.h"

#include "script/event_lines.h"

namespace tavilo {

void Recorder::Button1Click() {
  if (!event_list_) return;
  event_list_->Clear();
  host_.ClearLog(LogView::Memo1);
  host_.ClearLog(LogView::Memo2);
  host_.SetTimer1Enabled(true);
  host_.SetCaption("Recording... Press [F9] to stop.");
  host_.ShowInTray("Recording...", "Press [F9] to stop recording.");
}

// Playback waits p + 10 ms for a pause line holding p, so the line holds the
// time since the previous written line less those 10 ms. PauseTime therefore
// restarts at 0 when a pause line is written, and a tick adds one interval
// only when it wrote none.
void Recorder::WritePauseLine() {
  event_list_->Add(PauseLine(state_.PauseTime));
  state_.PauseTime = 0;
}

void Recorder::Timer1Timer() {
  if (!event_list_) return;
  EventList& list = *event_list_;

  // The tick that sees F9 still samples below, so a last move is not lost.
  if (IsHeld(input_.GetKeyState(VK_F9))) {
    host_.SetTimer1Enabled(false);
    host_.SetCaption("Stopped");
    host_.RestoreWindow();
  }

  CursorPoint point;  // a failed query reads as 0:0
  input_.GetCursorPos(point);
  state_.CurrentPosition = PositionText(point.x, point.y);

  // Later buttons win: right over middle over left.
  std::string click_kind;
  static constexpr struct {
    int virtual_key;
    const char* keyword;
  } kButtons[] = {{VK_LBUTTON, kLeftClickKeyword},
                  {VK_MBUTTON, kMiddleClickKeyword},
                  {VK_RBUTTON, kRightClickKeyword}};
  for (const auto& button : kButtons) {
    if (IsHeld(input_.GetKeyState(button.virtual_key))) {
      state_.ButtonState = input_.GetKeyState(button.virtual_key);
      click_kind = button.keyword;
    }
  }

  bool wrote_pause = false;
  if (state_.PreviousPosition != state_.CurrentPosition) {
    list.Add(MoveLine(state_.CurrentPosition));
    WritePauseLine();
    wrote_pause = true;
    // The log shows the pause line above its movement line.
    host_.AppendToLog(LogView::Memo1, list.Get(list.Count() - 1));
    host_.AppendToLog(LogView::Memo1, list.Get(list.Count() - 2));
  }

  // A click is a change of the stored key state to a negative value; the low
  // bit flips on every press, so each new press is seen once.
  if (state_.ButtonState != state_.PreviousButtonState && state_.ButtonState < 0) {
    WritePauseLine();
    wrote_pause = true;
    list.Add(ClickLine(click_kind, state_.CurrentPosition));
    host_.AppendToLog(LogView::Memo1, list.Get(list.Count() - 1));
    host_.AppendToLog(LogView::Memo1, list.Get(list.Count() - 2));
  }
  if (!wrote_pause) state_.PauseTime += host_.Timer1Interval();

  state_.PreviousButtonState = state_.ButtonState;
  state_.PreviousPosition = state_.CurrentPosition;
}

}  // namespace tavilo
