#pragma once

#include <string_view>

#include "input/desktop_input.h"

namespace tavilo::reference {

// The window's line rules as they stood before lines were read once into
// steps, kept to compare the two readings call for call.
void PlayLine(DesktopInput& input, std::string_view line, bool skip_moves, bool skip_clicks,
              bool skip_keys);

}  // namespace tavilo::reference
