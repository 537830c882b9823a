#include "recorder/recorder.h"

#include <algorithm>
#include <iterator>

#include "input/key_names.h"
#include "script/event_lines.h"

namespace tavilo {

void Recorder::ReportLines(int first) {
  report_.LinesWritten(list_, first);
}

void Recorder::Record() {
  press_ = Press();
  keys_down_.Clear();
  for (int i = 0; i < kMouseButtonCount; ++i) {
    if (IsSideButton(i)) held_[i] = false;
  }
  events_ = options_.keys || options_.wheel ? sensing_.Events() : nullptr;
  windows_ = options_.windows ? input_.Windows() : nullptr;
  last_window_.reset();
  screen_ = options_.looks ? input_.Screen() : nullptr;
  look_.taken = false;
  if (events_ != nullptr) events_->FollowEvents(options_.keys, options_.wheel);
  stop_presses_ = sensing_.KeyState(*options_.stop_key).presses;
  list_.Clear();
  report_.RecordingStarted();
}

void Recorder::WriteEventLine(const std::string& line, Target target, const CursorPoint& point,
                              bool press) {
  const int first = list_.Count();
  if (target != Target::None) WriteWindowLine(target == Target::Focus, point);
  if (press && look_.taken && look_.point.x == point.x && look_.point.y == point.y) {
    // The line stays within its bound: a look with much detail is made
    // smaller, around its press, until it fits.
    std::string look = LookLine(look_.x, look_.y, look_.pixels);
    while (look.size() > kMaxLookLineBytes && look_.pixels.width > 8 && look_.pixels.height > 8) {
      look_.pixels = look_.pixels.Part(4, 4, look_.pixels.width - 8, look_.pixels.height - 8);
      look_.x += 4;
      look_.y += 4;
      look = LookLine(look_.x, look_.y, look_.pixels);
    }
    if (look.size() <= kMaxLookLineBytes) list_.Add(look);
  }
  // A press, or a key, changes what the screen shows there.
  look_.taken = false;
  WritePauseLine();
  list_.Add(line);
  ReportLines(first);
}

void Recorder::WriteWindowLine(bool focused, const CursorPoint& point) {
  if (windows_ == nullptr) return;
  DesktopWindow window;
  const bool found =
      focused ? windows_->FocusedWindow(window) : windows_->WindowAt(point.x, point.y, window);
  // A place in no window, after one: it must not move with that window. The
  // bare desktop is noted as a window with no handle.
  if (!found && !focused && last_window_ && last_window_->id != 0) {
    list_.Add(NoWindowLine());
    last_window_ = DesktopWindow();
    return;
  }
  if (!found || window.own || window == last_window_) return;
  list_.Add(WindowLine(window.x, window.y, window.width, window.height, window.window_class,
                       window.title));
  last_window_ = std::move(window);
}

void Recorder::TakeLook(const CursorPoint& point) {
  int32_t screen_width = 0;
  int32_t screen_height = 0;
  if (!input_.GetScreenSize(screen_width, screen_height)) return;
  const int32_t size = std::clamp(options_.look_size, kMinLookSize, kMaxLookSize);
  const int64_t left = int64_t{point.x} - size / 2;
  const int64_t top = int64_t{point.y} - size / 2;
  const ScreenArea area =
      ScreenArea{left, top, left + size, top + size}.OnScreen(screen_width, screen_height);
  if (area.Empty()) return;
  look_.taken = ReadScreenArea(*screen_, area, look_.pixels);
  look_.point = point;
  look_.x = static_cast<int32_t>(area.left);
  look_.y = static_cast<int32_t>(area.top);
}

bool Recorder::IsStopKey(const std::string& name) const {
  const KeyName* key = FindKeyName(name);
  return key == options_.stop_key;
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
        WriteEventLine(KeyLine(down ? kKeyDownKeyword : kKeyUpKeyword, event.key), Target::Focus,
                       point);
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
        WriteEventLine(
            WheelLine(vertical ? kWheelKeyword : kHorizontalWheelKeyword, state_.CurrentPosition,
                      static_cast<int32_t>(
                          std::clamp<int64_t>(notches, -kMaxWheelNotches, kMaxWheelNotches))),
            Target::Pointer, point);
        wrote = true;
        break;
      }
      case InputEvent::Kind::ButtonDown:
        if (!options_.wheel || held_[event.button]) break;
        held_[event.button] = true;
        WriteEventLine(ClickLine(kMouseButtons[event.button].click, state_.CurrentPosition),
                       Target::Pointer, point, true);
        if (options_.drags) {
          press_ = {true, event.button, point, list_.Count() - 1, false};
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

// The key step of line `index` when it is a key of the Ctrl+C that ends a
// recording from its terminal; null otherwise.
const LineStep* InterruptKeyStep(const EventList& list, int index) {
  const ReadLine line = list.Line(index);
  for (const LineStep& step : line.steps) {
    if (step.action != StepAction::KeyDown && step.action != StepAction::KeyUp) continue;
    const std::string_view name = KeyNameOf(line, step);
    if (SameKeyName(name, "c") || SameKeyName(name, "Control_L") ||
        SameKeyName(name, "Control_R")) {
      return &step;
    }
  }
  return nullptr;
}

}  // namespace

void Recorder::Finish(bool interrupted) {
  EventList& list = list_;
  if (interrupted) {
    // What came after the last tick is the Ctrl+C itself.
    if (events_ != nullptr) {
      pending_.clear();
      events_->TakeEvents(pending_);
    }
    while (list.Count() >= 2) {
      const int last = list.Count() - 1;
      const LineStep* step = InterruptKeyStep(list, last);
      if (step == nullptr) break;
      if (step->action == StepAction::KeyDown)
        keys_down_.Release(KeyNameOf(list.Line(last), *step));
      list.RemoveLast();
      list.RemoveLast();  // its pause line
    }
    // The window the Ctrl+C went to (the terminal) leads no line.
    while (list.Count() > 0) {
      const LineSteps steps = list.Steps(list.Count() - 1);
      if (steps.empty() || steps.begin()->action != StepAction::Window) break;
      list.RemoveLast();
    }
  } else if (events_ != nullptr) {
    CursorPoint point;
    sensing_.GetCursorPos(point);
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
  list_.Add(PauseLine(state_.PauseTime));
  state_.PauseTime = 0;
}

// A press that the pointer leaves by kDragDistance while the button is held
// (or by the time the release is seen) is a drag: its click line becomes a
// press line where it stands, and the release is written like a click, a
// pause line first, so the pauses keep the release's real time.
bool Recorder::FollowPress(const CursorPoint& point) {
  EventList& list = list_;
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
  if (count <= 0) return;
  const int64_t sum = state_.PauseTime + count * options_.tick_milliseconds;
  state_.PauseTime = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

bool Recorder::Tick() {
  EventList& list = list_;

  // The tick that sees the stop key still samples below, so a last move is
  // not lost.
  const PressState stop_key = sensing_.KeyState(*options_.stop_key);
  const bool stop = stop_key.held || (options_.stop_on_tap && stop_key.presses != stop_presses_);
  if (stop) report_.RecordingStopped();

  CursorPoint point;  // a failed query reads as 0:0
  sensing_.GetCursorPos(point);
  state_.CurrentPosition = PositionText(point.x, point.y);

  // A button's value changes to a held one at each new press of it (the
  // low bit is the parity of its presses), so each press of each button is
  // written once however long it is held, and a release writes nothing.
  int new_presses[kMouseButtonCount];
  int new_press_count = 0;
  for (int i = 0; i < kMouseButtonCount; ++i) {
    if (IsSideButton(i)) continue;  // taken from the events
    const int16_t value = KeyStateValue(sensing_.ButtonState(i));
    held_[i] = value < 0;
    if (held_[i] && value != state_.ButtonStates[i]) new_presses[new_press_count++] = i;
    state_.ButtonStates[i] = value;
  }
  bool wrote_pause = false;
  const bool resting = state_.PreviousPosition == state_.CurrentPosition;
  if (!resting) look_.taken = false;
  if (state_.PreviousPosition != state_.CurrentPosition) {
    const int first = list.Count();
    list.Add(MoveLine(state_.CurrentPosition));
    WritePauseLine();
    wrote_pause = true;
    ReportLines(first);
  }
  if (options_.drags && press_.active) wrote_pause |= FollowPress(point);

  for (int k = 0; k < new_press_count; ++k) {
    WriteEventLine(ClickLine(kMouseButtons[new_presses[k]].click, state_.CurrentPosition),
                   Target::Pointer, point, true);
    wrote_pause = true;
    if (options_.drags) press_ = {true, new_presses[k], point, list.Count() - 1, false};
  }
  if (events_ != nullptr) wrote_pause |= WriteEvents(point);
  if (!wrote_pause) state_.PauseTime += options_.tick_milliseconds;
  // The screen under the resting pointer, before any press there: taken
  // once it has come to rest, and again after a press or a key.
  if (screen_ != nullptr && resting && !look_.taken &&
      std::none_of(std::begin(held_), std::end(held_), [](bool held) { return held; })) {
    TakeLook(point);
  }

  state_.PreviousPosition = state_.CurrentPosition;
  return !stop;
}

}  // namespace tavilo
