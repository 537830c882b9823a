#pragma once

#include <cstdint>
#include <string_view>

#include "input/forwarding_desktop.h"
#include "input/key_names.h"
#include "player/pause_jitter.h"

namespace tavilo {

// The desktop as a run's lines play it: notes which buttons and keys the
// lines hold down, so that whatever ends the run lets go of them, and keeps
// the stop key's own presses by the lines apart from the user's.
class HeldInputs : public ForwardingDesktop {
 public:
  explicit HeldInputs(DesktopInput& input) : ForwardingDesktop(input) {}
  void InjectButton(int button, bool down) override;
  // The waits of pause lines: the lines' only sleeps.
  void Sleep(uint64_t milliseconds) override { input_.Sleep(jitter_.Vary(milliseconds)); }
  bool KeyEvent(std::string_view name, bool down) override;
  // The stop key less the lines' own presses and holds of it.
  PressState KeyState(const KeyName& key);
  // The key whose own presses are counted apart, and after whose presses
  // and releases the desktop is let settle.
  void SetStopKey(const KeyName* key);
  void SetJitter(const PauseJitter& jitter) { jitter_ = jitter; }
  // Whether the run's own lines hold `key` down.
  bool Holds(const KeyName& key) const { return keys_down_.Holds(key.name); }
  // Injects the up of every key still down, then of every button still
  // down, each the last pressed first.
  void ReleaseAll();

 private:
  HeldSet<int> buttons_down_;  // ids of base/mouse_buttons.h
  HeldKeys keys_down_;         // as the lines name them
  const KeyName* stop_key_ = nullptr;
  uint32_t own_presses_ = 0;  // of the stop key, by the lines
  PauseJitter jitter_;
};

}  // namespace tavilo
