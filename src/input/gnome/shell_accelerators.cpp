#include "input/gnome/shell_accelerators.h"

#include <string>

#include "base/tavilo_error.h"
#include "input/desktop_hot_keys.h"

namespace tavilo {
namespace {

// The extension's refusal of a key the shell keeps.
constexpr const char* kKeyTaken = "org.tavilo.Shell.Error.KeyTaken";

// The shell's spelling of a key with modifiers: "<Control><Alt>F7".
std::string AcceleratorOf(const KeyName& key, unsigned modifiers) {
  std::string accelerator;
  if (modifiers & kShiftModifier) accelerator += "<Shift>";
  if (modifiers & kControlModifier) accelerator += "<Control>";
  if (modifiers & kAltModifier) accelerator += "<Alt>";
  if (modifiers & kSuperModifier) accelerator += "<Super>";
  return accelerator + key.name;
}

}  // namespace

ShellAccelerators::ShellAccelerators(std::shared_ptr<ShellExtension> extension)
    : extension_(std::move(extension)) {
  pressed_slot_ = extension_->Follow("AcceleratorPressed", OnPressed, this);
}

ShellAccelerators::~ShellAccelerators() {
  // The extension gives every key back when the connection ends; a
  // connection that lives on (bind's, across its playbacks) gives back
  // what this took.
  for (const uint32_t action : actions_) {
    try {
      extension_->Call("ReleaseAccelerator", "give a key back", nullptr, "u", action);
    } catch (const TaviloError&) {
      return;
    }
  }
}

int ShellAccelerators::OnPressed(sd_bus_message* message, void* data, sd_bus_error*) {
  auto& self = *static_cast<ShellAccelerators*>(data);
  uint32_t action = 0;
  if (sd_bus_message_read(message, "u", &action) <= 0) return 0;
  for (size_t i = 0; i < self.actions_.size(); ++i) {
    if (self.actions_[i] != action) continue;
    ++self.presses_[i];
    self.pressed_.push_back(static_cast<int>(i));
  }
  return 0;
}

int ShellAccelerators::Take(const KeyName& key, unsigned modifiers) {
  Message answer;
  if (!extension_->CallUnlessRefused(kKeyTaken, "GrabAccelerator", "take a key", &answer.message,
                                     "s", AcceleratorOf(key, modifiers).c_str())) {
    return -1;
  }
  uint32_t action = 0;
  if (sd_bus_message_read(answer.message, "u", &action) <= 0) {
    ShellExtension::Fail("took a key and gave no number for it");
  }
  actions_.push_back(action);
  presses_.push_back(0);
  return static_cast<int>(actions_.size() - 1);
}

uint32_t ShellAccelerators::Presses(int number) const {
  return number >= 0 && static_cast<size_t>(number) < presses_.size()
             ? presses_[static_cast<size_t>(number)]
             : 0;
}

std::vector<int> ShellAccelerators::TakePressed() {
  extension_->Process();
  std::vector<int> pressed;
  pressed.swap(pressed_);
  return pressed;
}

unsigned ShellAccelerators::HeldModifiers() {
  Message answer;
  extension_->Call("Modifiers", "say which modifiers are held", &answer.message, "");
  uint32_t modifiers = 0;
  if (sd_bus_message_read(answer.message, "u", &modifiers) <= 0) {
    ShellExtension::Fail("said the modifiers in a form Tavilo does not know");
  }
  return modifiers;
}

}  // namespace tavilo
