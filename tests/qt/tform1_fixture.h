#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "input/fake/fake_desktop_input.h"
#include "support/temp_folder.h"
#include "ui/qt/memo_view.h"
#include "ui/qt/tavilo_application.h"
#include "ui/qt/tform1_qt.h"

namespace tavilo {

// The real window over the fake desktop, in a folder of its own.
class TForm1Test : public ::testing::Test {
 protected:
  TForm1Test() { form.show(); }

  template <typename T = QWidget>
  T* Child(const char* name) {
    T* child = form.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Clicks a button and lets the window run the command it posted.
  void Click(const char* name) {
    QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  std::vector<QString> Lines(const char* memo) {
    auto* view = Child<MemoView>(memo);
    std::vector<QString> lines;
    for (int i = 0; i < view->LineCount(); ++i) lines.push_back(view->Line(i));
    return lines;
  }
  // Runs the event loop until Timer1 has ticked `ticks` more times (each tick
  // reads F9 once).
  void RunTicks(int ticks) {
    const int target = input.KeyStateReads("F9") + ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return input.KeyStateReads("F9") >= target; }, 10000));
  }
  // Runs the event loop until the probe has read the left button `reads`
  // more times.
  void RunProbes(int reads) {
    const int target = input.ButtonStateReads(kLeftButton) + reads;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return input.ButtonStateReads(kLeftButton) >= target; }, 10000));
  }

  TempFolder folder;
  FakeDesktopInput input;
  TForm1 form{input, static_cast<TaviloApplication*>(qApp)->Title()};
};

}  // namespace tavilo
