#pragma once

#include <string_view>
#include <vector>

#include "input/desktop_windows.h"

namespace tavilo {

// The window a WINDOW line names among `shown` (topmost first): the topmost
// of its class and title, else the only one of its class. Tavilo's own
// windows never match. False when none does.
bool FindRecordedWindow(const std::vector<DesktopWindow>& shown, std::string_view window_class,
                        std::string_view title, DesktopWindow& found);

}  // namespace tavilo
