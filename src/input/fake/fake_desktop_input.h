#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/desktop_input.h"
#include "input/desktop_screen.h"
#include "input/fake/fake_desktop_windows.h"
#include "input/input_events.h"
#include "input/input_motion.h"

namespace tavilo {

// A scriptable desktop for tests. Buttons and keys count their presses and
// know whether they are held; a state may also be set as the window's
// key-state value (-127: held, presses odd). Every SetCursorPos, MoveBy,
// InjectButton, Sleep, KeyEvent and Wheel is recorded in order, and Sleep
// does not really wait.
class FakeDesktopInput : public DesktopInput,
                         public DesktopSensing,
                         public DesktopScreen,
                         public InputEvents,
                         public InputMotion {
 public:
  struct Call {
    enum Kind { SetCursorPos, Button, Sleep, Key, Wheel, MoveBy } kind;
    int64_t a = 0;
    int64_t b = 0;
    std::string name;  // a key's
    bool operator==(const Call& other) const {
      return kind == other.kind && a == other.a && b == other.b && name == other.name;
    }
  };

  bool GetCursorPos(CursorPoint& point) override;
  PressState ButtonState(int button) override;
  PressState KeyState(const KeyName& key) override;
  void SetCursorPos(int32_t x, int32_t y) override;
  // Moves the pointer by the distance, when moves_by (else false).
  bool MoveBy(int32_t dx, int32_t dy) override;
  void InjectButton(int button, bool down) override;
  void Sleep(uint64_t milliseconds) override;
  // Knows the keys of the key-name table.
  bool KeyEvent(std::string_view name, bool down) override;
  void Wheel(bool horizontal, int32_t notches) override;
  // Events queued by Happen while followed, taken in order.
  void FollowEvents(bool keys, bool wheel) override;
  void TakeEvents(std::vector<InputEvent>& events) override;
  InputEvents* Events() override { return this; }
  // The mouse's motion given by MouseMotion while followed.
  void FollowMotion() override;
  TakenMotion TakeMotion() override;
  InputMotion* Motion() override { return has_motion ? this : nullptr; }
  DesktopSensing* Sensing() override { return has_sensing ? this : nullptr; }
  DesktopWindows* Windows() override { return has_windows ? &windows : nullptr; }
  // The screen: `screen`'s pixels, when a test gives it some; its size is
  // then the screen's.
  DesktopScreen* Screen() override { return screen.width > 0 ? this : nullptr; }
  bool Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) override;
  bool GetScreenSize(int32_t& width, int32_t& height) override;

  // The windows it shows; none unless a test adds them.
  FakeDesktopWindows windows;
  bool has_windows = true;
  // Whether it lets the user's input be read (a Wayland desktop does not).
  bool has_sensing = true;
  // Whether it sends relative motion (MoveBy).
  bool moves_by = true;
  // Whether it tells the mouse's own motion.
  bool has_motion = true;
  RgbImage screen;
  // Called before each read of the screen, which it may change.
  std::function<void()> on_screen_read;
  int ScreenReads() const { return screen_reads_; }

  // Scripting.
  void MovePointer(int32_t x, int32_t y) { pointer_ = {x, y}; }
  void FailCursorQuery(bool fail) { fail_cursor_query_ = fail; }
  // A button by its id.
  void Press(int button) { Press(states_[button]); }
  void Release(int button) { states_[button].held = false; }
  void SetButtonState(int button, int16_t key_state_value);
  bool IsHeld(int button) { return states_[button].held; }
  // A key of the key table by its name.
  void PressKey(std::string_view name) { Press(states_[KeyPlace(name)]); }
  void ReleaseKey(std::string_view name) { states_[KeyPlace(name)].held = false; }
  bool IsKeyHeld(std::string_view name) { return states_[KeyPlace(name)].held; }
  // An input event: queued when its kind is followed (keys, or the wheels
  // and side buttons).
  void Happen(const InputEvent& event);
  // The mouse's own motion, added up while followed; `places`: it came
  // from a device that reports places.
  void MouseMotion(double dx, double dy, bool places = false);
  // Called after each recorded Sleep.
  std::function<void(uint64_t milliseconds)> on_sleep;

  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  CursorPoint Pointer() const { return pointer_; }
  int ButtonStateReads(int button) const { return Reads(button); }
  int KeyStateReads(std::string_view name) const { return Reads(KeyPlace(name)); }

 private:
  CursorPoint pointer_;
  bool fail_cursor_query_ = false;
  int screen_reads_ = 0;
  // Buttons by their row, keys after them by their row of the key table.
  static int KeyPlace(std::string_view name);
  static int KeyPlace(const KeyName& key);
  static void Press(PressState& state);
  int Reads(int place) const;
  std::map<int, PressState> states_;
  std::map<int, int> reads_;
  std::vector<Call> calls_;
  bool follow_keys_ = false;
  bool follow_wheel_ = false;
  std::vector<InputEvent> events_;
  bool follow_motion_ = false;
  TakenMotion motion_;
};

std::string ToString(const FakeDesktopInput::Call& call);

}  // namespace tavilo
