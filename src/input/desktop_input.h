#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/tavilo_error.h"
#include "input/key_names.h"

namespace tavilo {

class DesktopScreen;
class DesktopWindows;
class InputActivity;
class InputEvents;
class InputMotion;

struct CursorPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// A button's or a key's state: whether it is held, and the presses counted
// since the desktop began watching it, so that a press whose release came
// before the next reading is still seen. A desktop may count only the lowest
// bit of the count (Windows keeps a toggle bit), so a change of the count,
// not its size, is what says a new press came.
struct PressState {
  bool held = false;
  uint32_t presses = 0;
};

// What reading the user's input needs: the recorder, a stop key, the
// window's probe. A desktop that lets no program read the keyboard and the
// pointer (Wayland) has none of it.
class DesktopSensing {
 public:
  virtual ~DesktopSensing() = default;

  // Fills `point` with the pointer's screen position; on failure it leaves
  // `point` as it was.
  virtual bool GetCursorPos(CursorPoint& point) = 0;

  // The state of the mouse button `button` (an id of base/mouse_buttons.h).
  virtual PressState ButtonState(int button) = 0;
  // The state of a key of the key table (a stop key).
  virtual PressState KeyState(const KeyName& key) = 0;

  // What some desktops can tell beyond these; null where they cannot.
  // Whether input is still, so that a recording may sleep.
  virtual InputActivity* Activity() { return nullptr; }
  // The keys, the wheels and the side buttons as events, in order.
  virtual InputEvents* Events() { return nullptr; }
  // The mouse's own motion (input_motion.h), where the desktop tells it.
  virtual InputMotion* Motion() { return nullptr; }
  // Where Events() is null on a desktop that never lets them be read: why
  // (for a recording that asks for them); empty elsewhere.
  virtual std::string WhyNoEvents() { return {}; }
};

// The desktop as the player sees it: the pointer placed, the mouse buttons
// by their id (base/mouse_buttons.h) and the keys by their name injected,
// and what else it can do, asked for (Sensing, Windows). Each desktop has
// its own in a folder of input/; input/desktop_factory.h opens the one
// chosen.
class DesktopInput {
 public:
  virtual ~DesktopInput() = default;

  virtual void SetCursorPos(int32_t x, int32_t y) = 0;

  // Injects a press (`down`) or a release of the button `button`, at
  // the pointer.
  virtual void InjectButton(int button, bool down) = 0;

  virtual void Sleep(uint64_t milliseconds) = 0;
  // A wait that is not the recording's time (for a window to open): a
  // frontend that scales the recording's time leaves this one as it is.
  virtual void SleepRealTime(uint64_t milliseconds) { Sleep(milliseconds); }

  // Presses (`down`) or releases the key that `name` names (see
  // key_names.h). Returns false, and injects nothing, when this desktop
  // knows no such key.
  virtual bool KeyEvent(std::string_view name, bool down) = 0;

  // Moves the pointer by `dx`, `dy` from where it is, as the mouse's own
  // motion, which a program that holds the pointer (a game) reads: nothing
  // is warped to a place. False, and nothing sent, where the desktop
  // cannot.
  virtual bool MoveBy(int32_t /*dx*/, int32_t /*dy*/) { return false; }

  // Turns a wheel by `notches` at the pointer: the vertical one (> 0 towards
  // the user, scrolling down) or the horizontal one (> 0 to the right).
  virtual void Wheel(bool horizontal, int32_t notches) = 0;

  // Waits until the desktop's own reading of the buttons and keys has seen
  // everything injected so far, so a key the playback typed is not taken
  // for the user's (X11: a round trip to the server).
  virtual void Settle() {}

  // The screen's size in pixels, when the desktop can tell.
  virtual bool GetScreenSize(int32_t& /*width*/, int32_t& /*height*/) { return false; }

  // Calls `last_words` with the reason if the desktop goes away (its display
  // server ends) while the program runs and the platform lets the program go
  // no further: they say it (a recording saves itself there) and end the
  // program with status 1. The frontend gives them; no desktop says or ends
  // anything on its own.
  virtual void WhenLost(std::function<void(const std::string& why)> last_words) {
    (void)last_words;
  }

  // What a desktop can do beyond playing; null where it cannot.
  // Reading the user's input.
  virtual DesktopSensing* Sensing() { return nullptr; }
  // The top-level windows, their places, classes and titles.
  virtual DesktopWindows* Windows() { return nullptr; }
  // Where Windows() is null on a desktop that could tell them, why not and
  // what would (for the failure of a WINDOW line); empty elsewhere.
  virtual std::string WhyNoWindows() { return {}; }
  // The screen's pixels.
  virtual DesktopScreen* Screen() { return nullptr; }
};

// What reads the user's input on `input`; throws TaviloError
// (ErrorKind::Desktop) when the desktop cannot, for whoever needs it.
inline DesktopSensing& SensingOf(DesktopInput& input) {
  DesktopSensing* sensing = input.Sensing();
  if (sensing == nullptr) {
    throw TaviloError("this desktop lets no program read the keyboard or the pointer",
                      ErrorKind::Desktop);
  }
  return *sensing;
}

// The signed 16-bit key-state value the window's click rule compares: the
// sign set while held, the low bit the parity of the presses (held:
// -127/-128, released: 1/0).
inline int16_t KeyStateValue(PressState state) {
  return static_cast<int16_t>((state.held ? -128 : 0) | static_cast<int16_t>(state.presses & 1));
}

}  // namespace tavilo
