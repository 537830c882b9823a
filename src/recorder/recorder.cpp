#include "recorder/recorder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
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
  motion_ = options_.relative ? sensing_.Motion() : nullptr;
  if (motion_ != nullptr) {
    motion_->FollowMotion();
    // Presses before the recording are not counted: the buttons' values
    // now are where their changes count from.
    for (int i = 0; i < kMouseButtonCount; ++i) {
      if (!IsSideButton(i)) state_.ButtonStates[i] = KeyStateValue(sensing_.ButtonState(i));
    }
  }
  carry_x_ = carry_y_ = 0;
  places_told_ = false;
  std::fill(std::begin(down_here_), std::end(down_here_), false);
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
        const auto bounded =
            static_cast<int32_t>(std::clamp<int64_t>(notches, -kMaxWheelNotches, kMaxWheelNotches));
        wrote = true;
        if (motion_ != nullptr) {
          WriteEventLine(ScrollLine(!vertical, bounded));
          break;
        }
        WriteEventLine(WheelLine(vertical ? kWheelKeyword : kHorizontalWheelKeyword,
                                 state_.CurrentPosition, bounded),
                       Target::Pointer, point);
        break;
      }
      case InputEvent::Kind::ButtonDown:
        if (!options_.wheel || held_[event.button]) break;
        held_[event.button] = true;
        if (motion_ != nullptr) {
          WriteButtonLine(event.button, kButtonDownWord);
          wrote = true;
          break;
        }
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
        if (motion_ != nullptr && down_here_[event.button]) {
          WriteButtonLine(event.button, kButtonUpWord);
          wrote = true;
          break;
        }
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
  for (int button = 0; button < kMouseButtonCount; ++button) {
    if (down_here_[button]) WriteButtonLine(button, kButtonUpWord);
  }
  motion_ = nullptr;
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

// Whole units are written and the fractions carried, so the lines add up
// to the motion however it was split into ticks. A tick's motion beyond a
// line's bound goes in several lines, one pause after them all.
bool Recorder::WriteMotion() {
  const TakenMotion taken = motion_->TakeMotion();
  if (taken.places) {
    if (!places_told_) report_.PlacesRecorded();
    places_told_ = true;
    carry_x_ = carry_y_ = 0;
    if (state_.PreviousPosition == state_.CurrentPosition) return false;
    const int first = list_.Count();
    list_.Add(MoveLine(state_.CurrentPosition));
    WritePauseLine();
    ReportLines(first);
    return true;
  }
  // A value no device gives is held to what a line count can carry.
  const auto whole = [](double& carry, double motion) {
    carry += std::isfinite(motion) ? motion : 0;
    const double units = std::clamp(std::trunc(carry), double{INT32_MIN}, double{INT32_MAX});
    carry -= units;
    return static_cast<int64_t>(units);
  };
  int64_t dx = whole(carry_x_, taken.dx);
  int64_t dy = whole(carry_y_, taken.dy);
  if (dx == 0 && dy == 0) return false;
  const int first = list_.Count();
  while (dx != 0 || dy != 0) {
    const auto part = [](int64_t distance) {
      return static_cast<int32_t>(std::clamp<int64_t>(distance, -kMaxMotionStep, kMaxMotionStep));
    };
    const int32_t part_x = part(dx);
    const int32_t part_y = part(dy);
    list_.Add(MotionLine(part_x, part_y));
    dx -= part_x;
    dy -= part_y;
  }
  WritePauseLine();
  ReportLines(first);
  return true;
}

// From the change of the key-state value since the last tick: a release of
// what was held, a press that came and went within the tick (the parity of
// the presses changed, the button is up), a new hold.
bool Recorder::WriteButtonHere(int button, int16_t value) {
  const bool was = down_here_[button];
  const bool now = value < 0;
  const bool pressed = (value & 1) != (state_.ButtonStates[button] & 1);
  bool wrote = false;
  if (was && (!now || pressed)) {
    WriteButtonLine(button, kButtonUpWord);
    wrote = true;
  }
  if (!now && pressed) {
    WriteButtonLine(button, kButtonClickWord);
    wrote = true;
  }
  if (now && (!was || pressed)) {
    WriteButtonLine(button, kButtonDownWord);
    wrote = true;
  }
  return wrote;
}

void Recorder::WriteButtonLine(int button, const char* word) {
  WriteEventLine(ButtonHereLine(button, word));
  if (std::strcmp(word, kButtonClickWord) != 0) {
    down_here_[button] = std::strcmp(word, kButtonDownWord) == 0;
  }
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
  int16_t values[kMouseButtonCount] = {};
  for (int i = 0; i < kMouseButtonCount; ++i) {
    if (IsSideButton(i)) continue;  // taken from the events
    values[i] = KeyStateValue(sensing_.ButtonState(i));
    held_[i] = values[i] < 0;
    if (held_[i] && values[i] != state_.ButtonStates[i]) new_presses[new_press_count++] = i;
  }
  bool wrote_pause = false;
  const bool resting = state_.PreviousPosition == state_.CurrentPosition;
  if (!resting) look_.taken = false;
  if (motion_ != nullptr) {
    wrote_pause = WriteMotion();
    new_press_count = 0;
    for (int i = 0; i < kMouseButtonCount; ++i) {
      if (!IsSideButton(i)) wrote_pause |= WriteButtonHere(i, values[i]);
    }
  } else if (state_.PreviousPosition != state_.CurrentPosition) {
    const int first = list.Count();
    list.Add(MoveLine(state_.CurrentPosition));
    WritePauseLine();
    wrote_pause = true;
    ReportLines(first);
  }
  if (options_.drags && press_.active) wrote_pause |= FollowPress(point);

  for (int i = 0; i < kMouseButtonCount; ++i) {
    if (!IsSideButton(i)) state_.ButtonStates[i] = values[i];
  }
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
