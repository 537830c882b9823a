#pragma once

#include <memory>

#include "input/desktop_hot_keys.h"
#include "input/desktop_input.h"

namespace tavilo {

// Who the desktop is opened for.
enum class DesktopUser {
  Window,   // the window program
  Console,  // a command-line program (Windows: its thread has no window
            // input state, so key states are asked asynchronously)
};

// Opens the desktop of the platform this program was built for, with the
// capabilities it has (DesktopInput::Activity, Events). Throws TaviloError
// with a message for the user when it cannot (no X11 display, say). Each
// platform's input folder defines it; a new platform is its folder and this
// one function.
std::unique_ptr<DesktopInput> OpenPlatformDesktop(DesktopUser user);

// Opens the platform's hot keys, on a connection of their own so that a
// program waiting for them wakes for nothing else. Throws TaviloError with a
// message for the user when it cannot.
std::unique_ptr<DesktopHotKeys> OpenPlatformHotKeys();

}  // namespace tavilo
