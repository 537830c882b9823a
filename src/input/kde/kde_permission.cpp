/*
 * Builds the message shown when KWin refuses an interface: it finds the running program's path,
 * picks the desktop file that belongs to it and spells out the lines that file must hold.
 */
#include "input/kde/kde_permission.h"

#include <unistd.h>

#include <climits>

namespace tavilo {
namespace {

// This program's own path, as KWin finds it.
std::string OwnPath() {
  char path[PATH_MAX];
  // readlink writes no closing zero, so the string is built from the length it returns.
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : "tavilo";
}

}  // namespace

std::string KdePermissionMissing(const char* interface, const char* key) {
  const std::string program = OwnPath();
  // 13 is the length of tavilo-window. The size test comes first, or the subtraction would wrap
  // for a shorter path.
  const bool window =
      program.size() >= 13 && program.compare(program.size() - 13, 13, "tavilo-window") == 0;
  const std::string file = window ? TAVILO_KDE_WINDOW_DESKTOP_FILE : TAVILO_KDE_DESKTOP_FILE;
  return "KWin lets a program use " + std::string(interface) +
         " only when a desktop file grants it, and none grants it to " + program + ": " + file +
         " must say Exec=" + program + " and " + key + "=" + interface +
         ", in the applications folder of ~/.local/share or of a folder of XDG_DATA_DIRS "
         "(installing Tavilo puts it there; after installing into another prefix, add its share "
         "folder to XDG_DATA_DIRS and run kbuildsycoca5)";
}

}  // namespace tavilo
