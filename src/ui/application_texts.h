#pragma once

#include <cstddef>
#include <string>

namespace tavilo {

// The default error report's text: the message, with "." appended when its
// last character's code is above that of ".". A text longer than
// kMaxErrorReportSize bytes is cut there and ends with "…".
inline constexpr size_t kMaxErrorReportSize = 2000;
std::string ErrorReportText(const std::string& message);

// The application's title from its executable's path: the file name without
// its folder, cut at its first dot, every letter after the first in lower
// case.
std::string ApplicationTitle(const std::string& executable_path);

// Says on stderr, in a Wayland session, that Tavilo runs through XWayland
// and so sees and drives only the X11 windows.
void WarnInAWaylandSession();

}  // namespace tavilo
