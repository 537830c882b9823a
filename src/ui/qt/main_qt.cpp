#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"
#include "ui/cli/command_line.h"
#include "ui/qt/tavilo_application.h"
#include "ui/qt/tform1_qt.h"

namespace {

// Everything goes through X11: in a Wayland session that is XWayland, which
// shows Tavilo only the X11 windows' input and lets it drive only them.
void WarnInAWaylandSession() {
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const char* session_type = std::getenv("XDG_SESSION_TYPE");
  if ((wayland_display != nullptr && *wayland_display != '\0') ||
      (session_type != nullptr && std::string(session_type) == "wayland")) {
    std::fprintf(stderr,
                 "tavilo: warning: this is a Wayland session; Tavilo runs through XWayland and "
                 "sees and drives the mouse only over X11 windows (log in to an X11 session for "
                 "everything to work)\n");
  }
}

}  // namespace

// Without arguments the window opens; with them the command line runs, with
// no window at all. The window keeps no settings.
int main(int argc, char** argv) {
  if (argc > 1) {
    return tavilo::RunCommandLine(
        argc, argv,
        [] {
          WarnInAWaylandSession();
          return tavilo::OpenPlatformDesktop(tavilo::DesktopUser::Console);
        },
        [] { return tavilo::OpenPlatformHotKeys(); });
  }
  WarnInAWaylandSession();

  // Input goes through X11, so the window does too (XWayland on a Wayland
  // desktop).
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "xcb", 1);

  std::unique_ptr<tavilo::DesktopInput> input;
  try {
    input = tavilo::OpenPlatformDesktop(tavilo::DesktopUser::Window);
  } catch (const tavilo::TaviloError& error) {
    std::fprintf(stderr, "tavilo: %s\n", error.what());
    return 1;
  }

  // Qt sees no arguments either.
  int qt_argc = 1;
  tavilo::TaviloApplication application(qt_argc, argv);
  tavilo::TForm1 form(*input, application.Title());
  form.show();
  return application.exec();
}
