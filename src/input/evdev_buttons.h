#pragma once

// The mouse buttons as Linux input devices number them (evdev), which the
// Wayland desktops pass on as they are.
#include <linux/input-event-codes.h>

#include <cstdint>

#include "base/mouse_buttons.h"

namespace tavilo {

// The evdev codes of the buttons, by their ids (base/mouse_buttons.h).
inline constexpr uint32_t kEvdevButtons[kMouseButtonCount] = {BTN_LEFT, BTN_MIDDLE, BTN_RIGHT,
                                                              BTN_SIDE, BTN_EXTRA};

}  // namespace tavilo
