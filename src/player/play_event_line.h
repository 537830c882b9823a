#pragma once

#include <string_view>

#include "input/desktop_input.h"

namespace tavilo {

// Replays one event line for one keyword ("MOVE", "LCLICK", "MCLICK",
// "RCLICK"): when the keyword occurs in the line, moves the pointer to the
// line's position and, for a click keyword, injects the press and release.
// A position that is not a valid integer throws before the pointer moves.
void PlayEventLine(DesktopInput& input, std::string_view keyword, std::string_view line);

}  // namespace tavilo
