#include "player/held_inputs.h"

namespace tavilo {

void HeldInputs::InjectButton(int button, bool down) {
  input_.InjectButton(button, down);
  buttons_down_.Note(button, down);
}

// The stop key typed by a line must be seen as the run's own before the stop
// key is next looked at.
bool HeldInputs::KeyEvent(std::string_view name, bool down) {
  if (!input_.KeyEvent(name, down)) return false;
  const bool stop_key = stop_key_ != nullptr && FindKeyName(name) == stop_key_;
  if (stop_key) input_.Settle();
  if (keys_down_.Note(name, down) && down && stop_key) ++own_presses_;
  return true;
}

void HeldInputs::SetStopKey(const KeyName* key) {
  if (key != stop_key_) own_presses_ = 0;
  stop_key_ = key;
}

PressState HeldInputs::KeyState(const KeyName& key) {
  // A desktop that cannot be read has no stop key.
  DesktopSensing* sensing = input_.Sensing();
  PressState state = sensing != nullptr ? sensing->KeyState(key) : PressState{};
  if (&key == stop_key_) {
    state.held = state.held && !Holds(key);
    state.presses -= own_presses_;
  }
  return state;
}

void HeldInputs::ReleaseAll() {
  while (!keys_down_.Empty()) input_.KeyEvent(keys_down_.TakeLast(), false);
  while (!buttons_down_.Empty()) input_.InjectButton(buttons_down_.TakeLast(), false);
}

}  // namespace tavilo
