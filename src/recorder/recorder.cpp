#include "recorder/recorder.h"

#include "script/event_lines.h"

namespace tavilo {

// The log shows the last line written before the one written ahead of it:
// a pause line above its movement line, a click line above its pause line.
void Recorder::LogLastTwoLines() {
  const EventList& list = *event_list_;
  host_.AppendToLog(LogView::Memo1, list.Get(list.Count() - 1));
  host_.AppendToLog(LogView::Memo1, list.Get(list.Count() - 2));
}

void Recorder::Button1Click() {
  if (!event_list_) return;
  press_ = Press();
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

namespace {

constexpr struct {
  int virtual_key;
  const char* click;
  const char* down;
  const char* up;
} kButtons[] = {
    {VK_LBUTTON, kLeftClickKeyword, kLeftDownKeyword, kLeftUpKeyword},
    {VK_MBUTTON, kMiddleClickKeyword, kMiddleDownKeyword, kMiddleUpKeyword},
    {VK_RBUTTON, kRightClickKeyword, kRightDownKeyword, kRightUpKeyword},
};

}  // namespace

// A press that the pointer leaves by kDragDistance while the button is held
// (or by the time the release is seen) is a drag: its click line becomes a
// press line where it stands, and the release is written like a click, a
// pause line first, so the pauses keep the release's real time.
bool Recorder::FollowPress(const CursorPoint& point, const bool (&held)[3]) {
  EventList& list = *event_list_;
  const auto far = [](int32_t a, int32_t b) {
    return int64_t{a} - b >= kDragDistance || int64_t{b} - a >= kDragDistance;
  };
  if (!press_.dragging && (far(point.x, press_.point.x) || far(point.y, press_.point.y))) {
    list.Replace(press_.line, ClickLine(kButtons[press_.button].down,
                                        PositionText(press_.point.x, press_.point.y)));
    press_.dragging = true;
  }
  if (held[press_.button]) return false;
  press_.active = false;
  if (!press_.dragging) return false;
  WritePauseLine();
  list.Add(ClickLine(kButtons[press_.button].up, state_.CurrentPosition));
  LogLastTwoLines();
  return true;
}

void Recorder::StillTicks(int count) {
  if (!event_list_ || count <= 0) return;
  state_.PauseTime += count * host_.Timer1Interval();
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
  int click_button = -1;
  bool held[3] = {};
  for (int i = 0; i < 3; ++i) {
    const int16_t key_state = input_.GetKeyState(kButtons[i].virtual_key);
    held[i] = IsHeld(key_state);
    if (held[i]) {
      state_.ButtonState = key_state;
      click_kind = kButtons[i].click;
      click_button = i;
    }
  }

  bool wrote_pause = false;
  if (state_.PreviousPosition != state_.CurrentPosition) {
    list.Add(MoveLine(state_.CurrentPosition));
    WritePauseLine();
    wrote_pause = true;
    LogLastTwoLines();
  }
  if (record_drags_ && press_.active) wrote_pause |= FollowPress(point, held);

  // A click is a change of the stored key state to a negative value; the low
  // bit flips on every press, so each new press is seen once.
  if (state_.ButtonState != state_.PreviousButtonState && state_.ButtonState < 0) {
    WritePauseLine();
    wrote_pause = true;
    list.Add(ClickLine(click_kind, state_.CurrentPosition));
    LogLastTwoLines();
    if (record_drags_) press_ = {true, click_button, point, list.Count() - 1, false};
  }
  if (!wrote_pause) state_.PauseTime += host_.Timer1Interval();

  state_.PreviousButtonState = state_.ButtonState;
  state_.PreviousPosition = state_.CurrentPosition;
}

}  // namespace tavilo
