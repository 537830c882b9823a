#pragma once

#include <string_view>

#include "input/desktop_input.h"

namespace tavilo {

// Replays one event line for one keyword ("MOVE", "LCLICK", "MCLICK",
// "RCLICK", and a drag's "LDOWN", "LUP" and the like): when the keyword
// occurs in the line, moves the pointer to the line's position and, for a
// click keyword, injects the press and release, for a press or release
// keyword that one transition.
// A position that is not a valid integer throws before the pointer moves.
void PlayEventLine(DesktopInput& input, std::string_view keyword, std::string_view line);

}  // namespace tavilo
