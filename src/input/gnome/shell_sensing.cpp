#include "input/gnome/shell_sensing.h"

#include <string>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

// The extension's bit for each button it tells (1 left, 2 middle, 4 right), by
// Tavilo's id; none for the side buttons.
constexpr uint32_t kButtonBits[kMouseButtonCount] = {1, 2, 4, 0, 0};

}  // namespace

ShellSensing::ShellSensing(std::shared_ptr<ShellExtension> extension)
    : extension_(std::move(extension)), stop_keys_(extension_) {}

ShellSensing::~ShellSensing() {
  if (!sampling_) return;
  try {
    extension_->Call("StopSampling", "stop sampling", nullptr, "");
  } catch (const TaviloError&) {
    // Gone with the bus: the extension stops when its caller goes.
  }
}

int ShellSensing::OnPointer(sd_bus_message* message, void* data, sd_bus_error*) {
  auto& self = *static_cast<ShellSensing*>(data);
  int32_t x = 0, y = 0;
  uint32_t buttons = 0;
  // A signal of another shape is not the extension's: left alone.
  if (sd_bus_message_read(message, "iiu", &x, &y, &buttons) > 0) self.Take(x, y, buttons);
  return 0;
}

void ShellSensing::Take(int32_t x, int32_t y, uint32_t buttons) {
  for (int i = 0; i < kMouseButtonCount; ++i) {
    const bool held = (buttons & kButtonBits[i]) != 0;
    if (held && !states_[i].held) ++states_[i].presses;
    states_[i].held = held;
  }
  point_ = {x, y};
  last_change_ = std::chrono::steady_clock::now();
}

void ShellSensing::Sample() {
  if (!sampling_) {
    pointer_slot_ = extension_->Follow("PointerChanged", OnPointer, this);
    Message answer;
    extension_->Call("Pointer", "say where the pointer is", &answer.message, "");
    int32_t x = 0, y = 0;
    uint32_t buttons = 0;
    if (sd_bus_message_read(answer.message, "iiu", &x, &y, &buttons) <= 0) {
      ShellExtension::Fail("said where the pointer is in a form Tavilo does not know");
    }
    Take(x, y, buttons);
    extension_->Call("StartSampling", "start sampling the pointer", nullptr, "");
    sampling_ = true;
  }
  extension_->Process();
}

bool ShellSensing::GetCursorPos(CursorPoint& point) {
  Sample();
  point = point_;
  return true;
}

PressState ShellSensing::ButtonState(int button) {
  if (button < 0 || button >= kMouseButtonCount) return {};
  Sample();
  return states_[button];
}

PressState ShellSensing::KeyState(const KeyName& key) {
  auto found = stop_keys_taken_.find(&key);
  if (found == stop_keys_taken_.end()) {
    const int number = stop_keys_.Take(key, 0);
    // A run must not say a key stops it that never could.
    if (number < 0) {
      throw TaviloError(std::string("GNOME keeps ") + key.name +
                            " for itself or another program: choose another stop key "
                            "(--stop-key)",
                        ErrorKind::Desktop);
    }
    found = stop_keys_taken_.emplace(&key, StopKey{number, 0}).first;
  }
  StopKey& stop_key = found->second;
  // The shell tells a press, not how long the key is held: a press is held
  // at the first reading after it, for a window that stops on a held key.
  extension_->Process();
  const uint32_t presses = stop_keys_.Presses(stop_key.number);
  const bool held = presses != stop_key.presses_read;
  stop_key.presses_read = presses;
  return {held, presses};
}

bool ShellSensing::Still() {
  Sample();
  // A stop key's press, taken in by the sample, is input too: the next
  // reading of the key must come.
  for (const auto& [key, stop_key] : stop_keys_taken_) {
    if (stop_keys_.Presses(stop_key.number) != stop_key.presses_read) {
      return false;
    }
  }
  return std::chrono::steady_clock::now() - last_change_ >=
         std::chrono::milliseconds(kStillTimeMilliseconds);
}

}  // namespace tavilo
