#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/mouse_buttons.h"
#include "input/desktop_input.h"
#include "input/gnome/shell_accelerators.h"
#include "input/gnome/shell_extension.h"
#include "input/input_activity.h"

namespace tavilo {

// The user's input on GNOME as Tavilo's GNOME Shell extension tells it: the
// pointer's place and the left, middle and right buttons, which the
// extension samples every 10 ms while this samples, telling only changes (a
// press shorter than a sample is lost); and stop keys, taken as the shell's
// accelerators when first asked for, so they count presses, and a press is
// held at the first reading after it. GNOME lets no program read the keys, the wheels or the side
// buttons. Sampling begins at the first reading of the pointer or a button,
// so a playback, which asks only for its stop key, never samples.
class ShellSensing : public DesktopSensing, public InputActivity {
 public:
  explicit ShellSensing(std::shared_ptr<ShellExtension> extension);
  ~ShellSensing() override;
  ShellSensing(const ShellSensing&) = delete;
  ShellSensing& operator=(const ShellSensing&) = delete;

  bool GetCursorPos(CursorPoint& point) override;
  PressState ButtonState(int button) override;
  // Throws TaviloError (ErrorKind::Desktop) when the shell will not give
  // the key.
  PressState KeyState(const KeyName& key) override;
  InputActivity* Activity() override { return this; }
  std::string WhyNoEvents() override {
    return "GNOME lets no program read the keys, the wheels or the side buttons";
  }

  int ActivityDescriptor() const override { return extension_->Descriptor(); }
  bool Still() override;

 private:
  static int OnPointer(sd_bus_message* message, void* data, sd_bus_error* error);
  // Begins sampling the first time; takes in what came.
  void Sample();
  void Take(int32_t x, int32_t y, uint32_t buttons);

  std::shared_ptr<ShellExtension> extension_;
  ShellAccelerators stop_keys_;
  struct StopKey {
    int number = 0;  // ShellAccelerators'
    uint32_t presses_read = 0;
  };
  std::map<const KeyName*, StopKey> stop_keys_taken_;
  Owned<sd_bus_slot> pointer_slot_;
  bool sampling_ = false;
  CursorPoint point_;
  PressState states_[kMouseButtonCount];
  std::chrono::steady_clock::time_point last_change_;
};

}  // namespace tavilo
