/*
 * Stands in for a real desktop entirely in memory. What a player injects is appended to one call
 * log in order, while what a reader sees comes from state that a test scripts. The two sides meet
 * only in the pointer, which SetCursorPos and MoveBy really move: an injected button or key is
 * logged but never becomes held. Button and key states, and the counts of their reads, share one
 * integer numbering. Events and motion gather only while followed, and taking them empties the
 * store.
 */
#include "input/fake/fake_desktop_input.h"

#include "base/mouse_buttons.h"
#include "input/key_names.h"

namespace tavilo {

bool FakeDesktopInput::GetCursorPos(CursorPoint& point) {
  if (fail_cursor_query_) return false;
  point = pointer_;
  return true;
}

PressState FakeDesktopInput::ButtonState(int button) {
  ++reads_[button];
  return states_[button];
}

PressState FakeDesktopInput::KeyState(const KeyName& key) {
  ++reads_[KeyPlace(key)];
  return states_[KeyPlace(key)];
}

int FakeDesktopInput::KeyPlace(const KeyName& key) {
  // The subtraction gives the key's row, so `key` must be an element of kKeyNames itself, not a
  // copy. Row 3 becomes kMouseButtonCount + 3, clear of the button ids.
  return kMouseButtonCount + static_cast<int>(&key - kKeyNames);
}

int FakeDesktopInput::KeyPlace(std::string_view name) {
  return KeyPlace(*FindKeyName(name));
}

void FakeDesktopInput::Press(PressState& state) {
  ++state.presses;
  state.held = true;
}

void FakeDesktopInput::SetButtonState(int button, int16_t key_state_value) {
  // Undoes KeyStateValue: -127 gives held with presses 1, -128 held with 0, and 1 released with 1.
  // The earlier count is replaced, not added to.
  states_[button].held = key_state_value < 0;
  states_[button].presses = static_cast<uint32_t>(key_state_value & 1);
}

int FakeDesktopInput::Reads(int place) const {
  const auto found = reads_.find(place);
  return found == reads_.end() ? 0 : found->second;
}

void FakeDesktopInput::SetCursorPos(int32_t x, int32_t y) {
  pointer_ = {x, y};
  calls_.push_back({Call::SetCursorPos, x, y, {}});
}

bool FakeDesktopInput::MoveBy(int32_t dx, int32_t dy) {
  if (!moves_by) return false;
  pointer_ = {pointer_.x + dx, pointer_.y + dy};
  calls_.push_back({Call::MoveBy, dx, dy, {}});
  return true;
}

void FakeDesktopInput::InjectButton(int button, bool down) {
  calls_.push_back({Call::Button, button, down ? 1 : 0, {}});
}

void FakeDesktopInput::Sleep(uint64_t milliseconds) {
  calls_.push_back({Call::Sleep, static_cast<int64_t>(milliseconds), 0, {}});
  // Runs after the call is logged, so the callback finds this Sleep in Calls() and can script what
  // the next reading sees.
  if (on_sleep) on_sleep(milliseconds);
}

bool FakeDesktopInput::KeyEvent(std::string_view name, bool down) {
  if (FindKeyName(name) == nullptr) return false;
  calls_.push_back({Call::Key, down ? 1 : 0, 0, std::string(name)});
  return true;
}

void FakeDesktopInput::Wheel(bool horizontal, int32_t notches) {
  calls_.push_back({Call::Wheel, horizontal ? 1 : 0, notches, {}});
}

void FakeDesktopInput::FollowEvents(bool keys, bool wheel) {
  follow_keys_ = keys;
  follow_wheel_ = wheel;
  events_.clear();
}

void FakeDesktopInput::TakeEvents(std::vector<InputEvent>& events) {
  events.insert(events.end(), events_.begin(), events_.end());
  events_.clear();
}

void FakeDesktopInput::FollowMotion() {
  follow_motion_ = true;
  motion_ = {};
}

TakenMotion FakeDesktopInput::TakeMotion() {
  const TakenMotion taken = motion_;
  motion_ = {};
  return taken;
}

void FakeDesktopInput::MouseMotion(double dx, double dy, bool places) {
  if (!follow_motion_) return;
  // A report of places adds no distance; its mark stays until the motion is taken or followed
  // anew.
  if (places) {
    motion_.places = true;
    return;
  }
  motion_.dx += dx;
  motion_.dy += dy;
}

void FakeDesktopInput::Happen(const InputEvent& event) {
  const bool key = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
  // Whatever is not a key goes by the wheel flag, and an event not followed is dropped, not kept
  // for later.
  if (key ? follow_keys_ : follow_wheel_) events_.push_back(event);
}

std::string ToString(const FakeDesktopInput::Call& call) {
  switch (call.kind) {
    case FakeDesktopInput::Call::SetCursorPos:
      return "SetCursorPos(" + std::to_string(call.a) + "," + std::to_string(call.b) + ")";
    case FakeDesktopInput::Call::Button:
      return std::string(ButtonName(call.a)) + (call.b ? "Down" : "Up");
    case FakeDesktopInput::Call::Sleep:
      return "Sleep(" + std::to_string(call.a) + ")";
    case FakeDesktopInput::Call::Key:
      return std::string(call.a ? "KeyDown(" : "KeyUp(") + call.name + ")";
    case FakeDesktopInput::Call::Wheel:
      return std::string(call.a ? "HWheel(" : "Wheel(") + std::to_string(call.b) + ")";
    case FakeDesktopInput::Call::MoveBy:
      return "MoveBy(" + std::to_string(call.a) + "," + std::to_string(call.b) + ")";
  }
  return "?";
}

bool FakeDesktopInput::Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) {
  ++screen_reads_;
  // Comes before the bounds check, so the rectangle is judged against the screen as the callback
  // leaves it.
  if (on_screen_read) on_screen_read();
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > screen.width ||
      y + height > screen.height) {
    return false;
  }
  pixels.Resize(width, height);
  for (int32_t row = 0; row < height; ++row) {
    std::copy(screen.At(x, y + row), screen.At(x + width, y + row), pixels.At(0, row));
  }
  return true;
}

bool FakeDesktopInput::GetScreenSize(int32_t& width, int32_t& height) {
  width = screen.width;
  height = screen.height;
  return screen.width > 0;
}

}  // namespace tavilo
