#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/tavilo_error.h"
#include "input/x11/x11_desktop_input.h"
#include "ui/cli/command_line.h"
#include "ui/qt/tavilo_application.h"
#include "ui/qt/tform1_qt.h"

// Without arguments the window opens; with them the command line runs, with
// no window at all. The window keeps no settings.
int main(int argc, char** argv) {
  if (argc > 1) {
    return tavilo::RunCommandLine(argc, argv,
                                  [] { return std::make_unique<tavilo::X11DesktopInput>(); });
  }

  // Input goes through X11, so the window does too (XWayland on a Wayland
  // desktop).
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "xcb", 1);

  std::unique_ptr<tavilo::X11DesktopInput> input;
  try {
    input = std::make_unique<tavilo::X11DesktopInput>();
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
