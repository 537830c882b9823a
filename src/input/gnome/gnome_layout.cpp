#include "input/gnome/gnome_layout.h"

#include <algorithm>

#include "base/tavilo_error.h"

namespace tavilo {

bool GnomeLayout::GetScreenSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  for (const MutterMonitor& monitor : monitors_) {
    width = std::max(width, monitor.x + monitor.width);
    height = std::max(height, monitor.y + monitor.height);
  }
  return width > 0 && height > 0;
}

void GnomeLayout::NotToPlay() {
  throw TaviloError("the GNOME desktop was opened to describe the screen, not to play",
                    ErrorKind::Desktop);
}

}  // namespace tavilo
