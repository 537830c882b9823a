#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"
#include "ui/application_texts.h"
#include "ui/qt/tavilo_application.h"
#include "ui/qt/tform1_qt.h"

// The window program, which `tavilo` starts when given no command. It takes
// nothing on its command line and keeps no settings; its title comes from
// argv[0], the program the user ran.
int main(int, char** argv) {
  tavilo::WarnInAWaylandSession();

  // Where an X server is, input may go through X11, so the window does too
  // (XWayland on a Wayland desktop); without one (GNOME with no XWayland)
  // Qt takes the session's own.
  const char* display = std::getenv("DISPLAY");
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && display != nullptr && *display != '\0') {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }

  std::unique_ptr<tavilo::DesktopInput> input;
  try {
    input = tavilo::OpenPlatformDesktop(tavilo::DesktopUser::Window);
  } catch (const tavilo::TaviloError& error) {
    std::fprintf(stderr, "tavilo: %s\n", error.what());
    return 1;
  }
  input->WhenLost([](const std::string& why) {
    std::fprintf(stderr, "tavilo: %s\n", why.c_str());
    std::_Exit(1);
  });

  // Qt sees no arguments either.
  int qt_argc = 1;
  tavilo::TaviloApplication application(qt_argc, argv);
  tavilo::TForm1 form(*input, application.Title());
  form.show();
  return application.exec();
}
