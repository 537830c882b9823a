#include "recorder/recorder.h"

#include <algorithm>

#include "input/key_names.h"
#include "script/event_lines.h"

namespace tavilo {

void Recorder::ReportLines(int first) {
  report_.LinesWritten(*event_list_, first);
}

void Recorder::Record() {
  if (!event_list_) return;
  press_ = Press();
  keys_down_.Clear();
  for (int i = 0; i < kMouseButtonCount; ++i) {
    if (kMouseButtons[i].side) held_[i] = false;
  }
  events_ = options_.keys || options_.wheel ? dynamic_cast<InputEvents*>(&input_) : nullptr;
  if (events_ != nullptr) events_->FollowEvents(options_.keys, options_.wheel);
  event_list_->Clear();
  report_.RecordingStarted();
}

void Recorder::WriteEventLine(const std::string& line) {
  const int first = event_list_->Count();
  WritePauseLine();
  event_list_->Add(line);
  ReportLines(first);
}

bool Recorder::IsStopKey(const std::string& name) const {
  const KeyName* key = FindKeyName(name);
  return key != nullptr && key->virtual_key == options_.stop_key;
}

// Wheel notches in a row, on one wheel, add up into one line.
bool Recorder::WriteEvents(const CursorPoint& point) {
  pending_.clear();
  events_->TakeEvents(pending_);
  bool wrote = false;
  for (size_t i = 0; i < pending_.size(); ++i) {
    const InputEvent& event = pending_[i];
    switch (event.kind) {
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp: {
        if (!options_.keys || IsStopKey(event.key)) break;
        const bool down = event.kind == InputEvent::Kind::KeyDown;
        // Not a repeat, nor the release of a key pressed before the recording.
        if (!(down ? keys_down_.Press(event.key) : keys_down_.Release(event.key))) break;
        WriteEventLine(KeyLine(down ? kKeyDownKeyword : kKeyUpKeyword, event.key));
        wrote = true;
        break;
      }
      case InputEvent::Kind::Wheel:
      case InputEvent::Kind::HorizontalWheel: {
        int64_t notches = event.notches;
        while (i + 1 < pending_.size() && pending_[i + 1].kind == event.kind) {
          notches += pending_[++i].notches;
        }
        if (!options_.wheel || notches == 0) break;
        const bool vertical = event.kind == InputEvent::Kind::Wheel;
        WriteEventLine(WheelLine(vertical ? kWheelKeyword : kHorizontalWheelKeyword,
                                 state_.CurrentPosition,
                                 static_cast<int32_t>(std::clamp<int64_t>(
                                     notches, -kMaxWheelNotches, kMaxWheelNotches))));
        wrote = true;
        break;
      }
      case InputEvent::Kind::ButtonDown:
        if (!options_.wheel || held_[event.button]) break;
        held_[event.button] = true;
        WriteEventLine(ClickLine(kMouseButtons[event.button].click, state_.CurrentPosition));
        if (options_.drags) {
          press_ = {true, event.button, point, event_list_->Count() - 1, false};
        }
        wrote = true;
        break;
      case InputEvent::Kind::ButtonUp:
        if (!options_.wheel || !held_[event.button]) break;
        held_[event.button] = false;
        if (options_.drags && press_.active && press_.button == event.button) {
          wrote |= FollowPress(point);
        }
        break;
    }
  }
  return wrote;
}

namespace {

// The keys of the Ctrl+C that ends a recording from its terminal.
bool IsInterruptKeyLine(std::string_view line) {
  for (const char* keyword : {kKeyDownKeyword, kKeyUpKeyword}) {
    const std::string_view lead(keyword);
    if (line.substr(0, lead.size()) != lead || line.size() <= lead.size()) continue;
    const std::string_view name = line.substr(lead.size() + 1);
    return SameKeyName(name, "c") || SameKeyName(name, "Control_L") ||
           SameKeyName(name, "Control_R");
  }
  return false;
}

}  // namespace

void Recorder::Finish(bool interrupted) {
  if (!event_list_) return;
  EventList& list = *event_list_;
  if (interrupted) {
    // What came after the last tick is the Ctrl+C itself.
    if (events_ != nullptr) {
      pending_.clear();
      events_->TakeEvents(pending_);
    }
    while (list.Count() >= 2 && IsInterruptKeyLine(list.Get(list.Count() - 1))) {
      const std::string line(list.Get(list.Count() - 1));
      list.RemoveLast();
      list.RemoveLast();  // its pause line
      if (line.rfind(kKeyDownKeyword, 0) == 0) keys_down_.Release(line.substr(line.find(':') + 1));
    }
  } else if (events_ != nullptr) {
    CursorPoint point;
    input_.GetCursorPos(point);
    WriteEvents(point);
  }
  while (!keys_down_.Empty()) WriteEventLine(KeyLine(kKeyUpKeyword, keys_down_.TakeLast()));
  if (press_.active && press_.dragging) {
    WriteEventLine(ClickLine(kMouseButtons[press_.button].up, state_.CurrentPosition));
    press_.active = false;
  }
  if (events_ != nullptr) events_->FollowEvents(false, false);
  events_ = nullptr;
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
bool Recorder::FollowPress(const CursorPoint& point) {
  EventList& list = *event_list_;
  const auto far = [](int32_t a, int32_t b) {
    return int64_t{a} - b >= kDragDistance || int64_t{b} - a >= kDragDistance;
  };
  const MouseButton& button = kMouseButtons[press_.button];
  if (!press_.dragging && (far(point.x, press_.point.x) || far(point.y, press_.point.y))) {
    list.Replace(press_.line, ClickLine(button.down, PositionText(press_.point.x, press_.point.y)));
    press_.dragging = true;
  }
  if (held_[press_.button]) return false;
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
  for (int i = 0; i < kMouseButtonCount; ++i) {
    if (kMouseButtons[i].side) continue;  // taken from the events
    const int16_t key_state = input_.GetKeyState(kMouseButtons[i].virtual_key);
    held_[i] = IsHeld(key_state);
    if (held_[i]) {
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
  if (options_.drags && press_.active) wrote_pause |= FollowPress(point);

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
  if (events_ != nullptr) wrote_pause |= WriteEvents(point);
  if (!wrote_pause) state_.PauseTime += options_.tick_milliseconds;

  state_.PreviousButtonState = state_.ButtonState;
  state_.PreviousPosition = state_.CurrentPosition;
  return !stop;
}

}  // namespace tavilo
