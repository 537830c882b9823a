#include "recorder/recorder.h"

#include <algorithm>

#include "script/event_lines.h"

namespace tavilo {

void Recorder::ReportLines(int first) {
  report_.LinesWritten(*event_list_, first);
}

void Recorder::Record() {
  if (!event_list_) return;
  press_ = Press();
  event_list_->Clear();
  report_.RecordingStarted();
}

// Playback waits p + 10 ms for a pause line holding p, so the line holds the
// time since the previous written line less those 10 ms. PauseTime therefore
// restarts at 0 when a pause line is written, and a tick adds one interval
// only when it wrote none.
void Recorder::WritePauseLine() {
  event_list_->Add(PauseLine(state_.PauseTime));
  state_.PauseTime = 0;
}

// A press that the pointer leaves by kDragDistance while the button is held
// (or by the time the release is seen) is a drag: its click line becomes a
// press line where it stands, and the release is written like a click, a
// pause line first, so the pauses keep the release's real time.
bool Recorder::FollowPress(const CursorPoint& point, const bool (&held)[kMouseButtonCount]) {
  EventList& list = *event_list_;
  const auto far = [](int32_t a, int32_t b) {
    return int64_t{a} - b >= kDragDistance || int64_t{b} - a >= kDragDistance;
  };
  const MouseButton& button = kMouseButtons[press_.button];
  if (!press_.dragging && (far(point.x, press_.point.x) || far(point.y, press_.point.y))) {
    list.Replace(press_.line, ClickLine(button.down, PositionText(press_.point.x, press_.point.y)));
    press_.dragging = true;
  }
  if (held[press_.button]) return false;
  press_.active = false;
  if (!press_.dragging) return false;
  const int first = list.Count();
  WritePauseLine();
  list.Add(ClickLine(button.up, state_.CurrentPosition));
  ReportLines(first);
  return true;
}

// The sum saturates: a still stretch of weeks is not worth a wrapped pause.
void Recorder::StillTicks(int64_t count) {
  if (!event_list_ || count <= 0) return;
  const int64_t sum = state_.PauseTime + count * options_.tick_milliseconds;
  state_.PauseTime = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

bool Recorder::Tick() {
  if (!event_list_) return true;
  EventList& list = *event_list_;

  // The tick that sees the stop key still samples below, so a last move is
  // not lost.
  const bool stop = IsHeld(input_.GetKeyState(options_.stop_key));
  if (stop) report_.RecordingStopped(RecordingEnd::StopKey);
  if (!event_list_) return !stop;  // the report released the list

  CursorPoint point;  // a failed query reads as 0:0
  input_.GetCursorPos(point);
  state_.CurrentPosition = PositionText(point.x, point.y);

  // Later buttons win: right over middle over left.
  std::string click_kind;
  int click_button = -1;
  bool held[kMouseButtonCount] = {};
  for (int i = 0; i < kMouseButtonCount; ++i) {
    const int16_t key_state = input_.GetKeyState(kMouseButtons[i].virtual_key);
    held[i] = IsHeld(key_state);
    if (held[i]) {
      state_.ButtonState = key_state;
      click_kind = kMouseButtons[i].click;
      click_button = i;
    }
  }

  bool wrote_pause = false;
  if (state_.PreviousPosition != state_.CurrentPosition) {
    const int first = list.Count();
    list.Add(MoveLine(state_.CurrentPosition));
    WritePauseLine();
    wrote_pause = true;
    ReportLines(first);
  }
  if (options_.drags && press_.active) wrote_pause |= FollowPress(point, held);

  // A click is a change of the stored key state to a negative value; the low
  // bit flips on every press, so each new press is seen once.
  if (state_.ButtonState != state_.PreviousButtonState && state_.ButtonState < 0) {
    const int first = list.Count();
    WritePauseLine();
    wrote_pause = true;
    list.Add(ClickLine(click_kind, state_.CurrentPosition));
    ReportLines(first);
    if (options_.drags) press_ = {true, click_button, point, list.Count() - 1, false};
  }
  if (!wrote_pause) state_.PauseTime += options_.tick_milliseconds;

  state_.PreviousButtonState = state_.ButtonState;
  state_.PreviousPosition = state_.CurrentPosition;
  return !stop;
}

}  // namespace tavilo
