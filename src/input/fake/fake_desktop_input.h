#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/desktop_input.h"
#include "input/input_events.h"

namespace tavilo {

// A scriptable desktop for tests. Key states follow the real rules: Press()
// flips the low bit and sets the sign, Release() clears the sign. Every
// SetCursorPos, mouse_event, Sleep, KeyEvent and Wheel is recorded in order, and Sleep does not
// really wait.
class FakeDesktopInput : public DesktopInput, public InputEvents {
 public:
  struct Call {
    enum Kind { SetCursorPos, MouseEvent, Sleep, Key, Wheel } kind;
    int64_t a = 0;
    int64_t b = 0;
    std::string name;  // a key's
    bool operator==(const Call& other) const {
      return kind == other.kind && a == other.a && b == other.b && name == other.name;
    }
  };

  bool GetCursorPos(CursorPoint& point) override;
  int16_t GetKeyState(int virtual_key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  void mouse_event(uint32_t flags) override;
  void Sleep(uint32_t milliseconds) override;
  // Knows the keys of the key-name table.
  bool KeyEvent(std::string_view name, bool down) override;
  void Wheel(bool horizontal, int32_t notches) override;
  // Events queued by Happen while followed, taken in order.
  void FollowEvents(bool keys, bool wheel) override;
  void TakeEvents(std::vector<InputEvent>& events) override;

  // Scripting.
  void MovePointer(int32_t x, int32_t y) { pointer_ = {x, y}; }
  void FailCursorQuery(bool fail) { fail_cursor_query_ = fail; }
  void Press(int virtual_key);
  void Release(int virtual_key);
  void SetKeyState(int virtual_key, int16_t value) { key_states_[virtual_key] = value; }
  // An input event: queued when its kind is followed (keys, or the wheels
  // and side buttons).
  void Happen(const InputEvent& event);
  // Called after each recorded Sleep.
  std::function<void(uint32_t milliseconds)> on_sleep;

  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  CursorPoint Pointer() const { return pointer_; }
  int KeyStateReads(int virtual_key) const;

 private:
  CursorPoint pointer_;
  bool fail_cursor_query_ = false;
  std::map<int, int16_t> key_states_;
  std::map<int, int> key_state_reads_;
  std::vector<Call> calls_;
  bool follow_keys_ = false;
  bool follow_wheel_ = false;
  std::vector<InputEvent> events_;
};

std::string ToString(const FakeDesktopInput::Call& call);

}  // namespace tavilo
