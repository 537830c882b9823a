#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "input/gnome/shell_extension.h"
#include "input/key_names.h"

namespace tavilo {

// Keys taken through Tavilo's GNOME Shell extension as the shell's
// accelerators, for as long as this lives: a stop key, bind's keys. A taken
// key reaches no window; its presses are counted here as the extension tells
// them.
class ShellAccelerators {
 public:
  explicit ShellAccelerators(std::shared_ptr<ShellExtension> extension);
  ~ShellAccelerators();
  ShellAccelerators(const ShellAccelerators&) = delete;
  ShellAccelerators& operator=(const ShellAccelerators&) = delete;

  // Takes `key` with exactly `modifiers` (HotKeyModifier bits); its number,
  // counted from 0 in the order taken, or -1 when the shell would not give
  // it (another program, or the shell itself, holds it).
  int Take(const KeyName& key, unsigned modifiers);
  // The presses of the key numbered `number` told so far (what the
  // extension's connection has taken in: ShellExtension::Process).
  uint32_t Presses(int number) const;
  // The numbers of the keys pressed since the last call, in order.
  std::vector<int> TakePressed();
  // The modifiers held now, as HotKeyModifier bits.
  unsigned HeldModifiers();

  ShellExtension& Extension() { return *extension_; }

 private:
  static int OnPressed(sd_bus_message* message, void* data, sd_bus_error* error);

  std::shared_ptr<ShellExtension> extension_;
  Owned<sd_bus_slot> pressed_slot_;
  std::vector<uint32_t> actions_;  // the shell's, by number
  std::vector<uint32_t> presses_;  // by number
  std::vector<int> pressed_;       // since TakePressed
};

}  // namespace tavilo
