#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/desktop_input.h"

namespace tavilo {

// A scriptable desktop for tests. Key states follow the real rules: Press()
// flips the low bit and sets the sign, Release() clears the sign. Every
// SetCursorPos, mouse_event and Sleep is recorded in order, and Sleep does not
// really wait.
class FakeDesktopInput : public DesktopInput {
 public:
  struct Call {
    enum Kind { SetCursorPos, MouseEvent, Sleep } kind;
    int64_t a = 0;
    int64_t b = 0;
    bool operator==(const Call& other) const {
      return kind == other.kind && a == other.a && b == other.b;
    }
  };

  bool GetCursorPos(CursorPoint& point) override;
  int16_t GetKeyState(int virtual_key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  void mouse_event(uint32_t flags) override;
  void Sleep(uint32_t milliseconds) override;

  // Scripting.
  void MovePointer(int32_t x, int32_t y) { pointer_ = {x, y}; }
  void FailCursorQuery(bool fail) { fail_cursor_query_ = fail; }
  void Press(int virtual_key);
  void Release(int virtual_key);
  void SetKeyState(int virtual_key, int16_t value) { key_states_[virtual_key] = value; }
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
};

std::string ToString(const FakeDesktopInput::Call& call);

}  // namespace tavilo
