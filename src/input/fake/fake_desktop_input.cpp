#include "input/fake/fake_desktop_input.h"

#include "input/key_names.h"

namespace tavilo {

bool FakeDesktopInput::GetCursorPos(CursorPoint& point) {
  if (fail_cursor_query_) return false;
  point = pointer_;
  return true;
}

int16_t FakeDesktopInput::GetKeyState(int virtual_key) {
  ++key_state_reads_[virtual_key];
  auto found = key_states_.find(virtual_key);
  return found == key_states_.end() ? 0 : found->second;
}

void FakeDesktopInput::SetCursorPos(int32_t x, int32_t y) {
  pointer_ = {x, y};
  calls_.push_back({Call::SetCursorPos, x, y, {}});
}

void FakeDesktopInput::mouse_event(uint32_t flags) {
  calls_.push_back({Call::MouseEvent, flags, 0, {}});
}

void FakeDesktopInput::Sleep(uint32_t milliseconds) {
  calls_.push_back({Call::Sleep, milliseconds, 0, {}});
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

void FakeDesktopInput::Happen(const InputEvent& event) {
  const bool key = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
  if (key ? follow_keys_ : follow_wheel_) events_.push_back(event);
}

void FakeDesktopInput::Press(int virtual_key) {
  int16_t toggle = static_cast<int16_t>((key_states_[virtual_key] & 1) ^ 1);
  key_states_[virtual_key] = static_cast<int16_t>(-128 | toggle);
}

void FakeDesktopInput::Release(int virtual_key) {
  key_states_[virtual_key] = static_cast<int16_t>(key_states_[virtual_key] & 1);
}

int FakeDesktopInput::KeyStateReads(int virtual_key) const {
  auto found = key_state_reads_.find(virtual_key);
  return found == key_state_reads_.end() ? 0 : found->second;
}

std::string ToString(const FakeDesktopInput::Call& call) {
  switch (call.kind) {
    case FakeDesktopInput::Call::SetCursorPos:
      return "SetCursorPos(" + std::to_string(call.a) + "," + std::to_string(call.b) + ")";
    case FakeDesktopInput::Call::MouseEvent:
      return "mouse_event(" + std::to_string(call.a) + ")";
    case FakeDesktopInput::Call::Sleep:
      return "Sleep(" + std::to_string(call.a) + ")";
    case FakeDesktopInput::Call::Key:
      return std::string(call.a ? "KeyDown(" : "KeyUp(") + call.name + ")";
    case FakeDesktopInput::Call::Wheel:
      return std::string(call.a ? "HWheel(" : "Wheel(") + std::to_string(call.b) + ")";
  }
  return "?";
}

}  // namespace tavilo
