#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input/desktop_factory.h"
#include "ui/application_texts.h"
#include "ui/cli/command_line.h"

namespace {

// This program's own path, symbolic links resolved; empty when unknown.
std::string OwnPath() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// Starts the window program in this process's place: beside this program
// (a build folder), then where the package installs it. Its argv[0] is
// this program's path, so the window takes its title and class from the
// name the user ran. Returns only when there is none.
int OpenTheWindow(char** argv) {
  const std::string self = OwnPath();
  const std::string folder = self.substr(0, self.find_last_of('/') + 1);
  const std::string places[] = {folder + TAVILO_WINDOW_PROGRAM,
                                folder + TAVILO_WINDOW_FROM_BINDIR "/" TAVILO_WINDOW_PROGRAM};
  std::vector<char*> arguments(argv, argv + 1);
  if (!self.empty()) arguments[0] = const_cast<char*>(self.c_str());
  arguments.push_back(nullptr);
  for (const std::string& place : places) {
    if (self.empty()) break;
    ::execv(place.c_str(), arguments.data());
    if (errno != ENOENT) {
      std::fprintf(stderr, "tavilo: cannot start %s: %s\n", place.c_str(), std::strerror(errno));
      return 1;
    }
  }
  std::fprintf(stderr,
               "tavilo: the window is not installed (looked for %s and %s); give a command "
               "(tavilo --help)\n",
               places[0].c_str(), places[1].c_str());
  return 1;
}

}  // namespace

// The command line, free of any toolkit: with a command it runs it, with no
// argument at all it opens the window.
int main(int argc, char** argv) {
  if (argc <= 1) return OpenTheWindow(argv);
  return tavilo::RunCommandLine(
      argc, argv,
      [](const std::string& desktop, tavilo::DesktopNeed need) {
        const tavilo::DesktopKind& kind =
            tavilo::ChooseDesktop(desktop, need, [](const std::string& why_not) {
              std::fprintf(stderr, "tavilo: %s; trying the next desktop\n", why_not.c_str());
            });
        // X11 in a Wayland session reaches only the XWayland windows.
        if (std::string(kind.name) == tavilo::kX11DesktopName) tavilo::WarnInAWaylandSession();
        return kind.open(tavilo::DesktopUser::Console, need);
      },
      [](const std::string& desktop) { return tavilo::OpenHotKeysNamed(desktop); },
      tavilo::BuiltDesktopNames());
}
