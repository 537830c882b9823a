// The window program over the desktop the session runs, for the GNOME
// shell's tests: Record is clicked and runs until F9 (which the test types),
// the lines recorded are printed, then Play is clicked and plays them.
// Exits 0 when both ran; says what went wrong otherwise. Run as the
// session's user, on Qt's offscreen platform.
#include <stdlib.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"
#include "ui/qt/tavilo_application.h"
#include "ui/qt/tform1_qt.h"

namespace {

void Say(const std::string& what) {
  std::printf("%s\n", what.c_str());
  std::fflush(stdout);
}

void Click(tavilo::TForm1& form, const char* name) {
  QTest::mouseClick(form.findChild<QPushButton*>(name), Qt::LeftButton);
  QCoreApplication::processEvents();
}

}  // namespace

int main(int, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qt_argc = 1;
  tavilo::TaviloApplication application(qt_argc, argv);
  std::unique_ptr<tavilo::DesktopInput> input;
  try {
    input = tavilo::OpenPlatformDesktop(tavilo::DesktopUser::Window);
  } catch (const tavilo::TaviloError& error) {
    Say(std::string("no desktop: ") + error.what());
    return 1;
  }
  tavilo::TForm1 form(*input, application.Title());
  form.show();
  Click(form, "Button1");
  Say("recording");
  if (!QTest::qWaitFor([&] { return form.windowTitle() == "Stopped"; }, 20000)) {
    Say("F9 did not stop the recording");
    return 1;
  }
  for (const std::string& line : form.Commands().List()->Lines()) Say("line " + line);
  Click(form, "Button2");
  Say("played: " + form.windowTitle().toStdString());
  return 0;
}
