// Closing the window and clicking commands at awkward moments: during a
// recording, inside a playback run, in the gap of cycle play, while the error
// report is open. Nothing may crash or touch the released list (the sanitized
// build runs these too).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

#include "modal_box_watcher.h"
#include "tform1_fixture.h"

namespace tavilo {
namespace {

using ::testing::StartsWith;

class LifecycleTest : public TForm1Test {
 protected:
  // Closes the window the way the user does, from the event loop, at the
  // run's next message pump.
  void CloseSoon() { QMetaObject::invokeMethod(&form, "close", Qt::QueuedConnection); }
  void ClickSoon(const char* name) {
    QMetaObject::invokeMethod(Child<QPushButton>(name), "click", Qt::QueuedConnection);
  }
  void LoadLines(const std::string& text) {
    WriteBytes("events.txt", text);
    Click("btnLoad");
  }
  void ExpectClosed() {
    EXPECT_EQ(form.Commands().List(), nullptr);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(Child<QTimer>("Timer1")->isActive());
    QTest::qWait(30);  // any tick or command still queued finds the list gone
  }
};

TEST_F(LifecycleTest, ClosingDuringARecording) {
  Click("Button1");
  RunTicks(3);
  input.MovePointer(40, 40);
  form.close();
  ExpectClosed();
}

TEST_F(LifecycleTest, ClosingDuringTheGapOfCyclePlay) {
  LoadLines("MOVE:1:1\r\n");
  Child<QCheckBox>("chkCycle")->setChecked(true);
  input.on_sleep = [&](uint64_t milliseconds) {
    if (milliseconds == 5000) CloseSoon();
  };
  Click("Button2");
  ExpectClosed();
  EXPECT_EQ(input.Calls().size(), 2u) << "one move, one gap, then the run ended";
}

TEST_F(LifecycleTest, ClosingDuringTheGapOfCyclePlayOverAnEmptyList) {
  Child<QCheckBox>("chkCycle")->setChecked(true);
  int slices = 0;
  input.on_sleep = [&](uint64_t) {
    if (++slices == 3) CloseSoon();
  };
  Click("Button2");
  ExpectClosed();
  EXPECT_EQ(slices, 3);
}

TEST_F(LifecycleTest, ClosingWhileTheErrorReportIsOpen) {
  LoadLines("MOVE:x:1\r\n");
  bool box_seen = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    box_seen = true;
    form.close();
    box->accept();
  });
  answer.start(5);
  Click("Button2");
  EXPECT_TRUE(box_seen);
  ExpectClosed();
}

// Commands clicked while a run plays: each runs at the run's next message
// pump; a list that no longer has the line the run is at ends the run with
// the index error, and the program goes on.
TEST_F(LifecycleTest, CommandsClickedInsideAPlaybackRun) {
  for (const char* command : {"btnClear", "btnLoad", "Button1"}) {
    SCOPED_TRACE(command);
    LoadLines("MOVE:1:1\r\nPAUSE:0\r\nMOVE:2:2\r\nPAUSE:0\r\nMOVE:3:3\r\nPAUSE:0\r\n");
    WriteBytes("events.txt", "MOVE:7:7\r\n");
    bool clicked = false;
    input.on_sleep = [&](uint64_t) {
      if (!clicked) ClickSoon(command);
      clicked = true;
    };
    ModalBoxWatcher watcher;
    Click("Button2");
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_THAT(watcher.boxes[0].text.toStdString(), StartsWith("List index out of bounds ("));
    input.on_sleep = nullptr;

    ASSERT_NE(form.Commands().List(), nullptr);
    if (Child<QTimer>("Timer1")->isActive()) {  // Record went on recording
      input.PressKey("F9");
      RunTicks(1);
      input.ReleaseKey("F9");
    }
    emit Child<QSystemTrayIcon>("TrayIcon1")->activated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isMinimized());
  }
}

// A click that the run's message pump takes in acts within that pump, at
// the line the pump comes before: here, during the first pause, so at line 1.
TEST_F(LifecycleTest, AClickDuringAPauseActsAtTheNextLine) {
  LoadLines("PAUSE:0\r\nMOVE:1:1\r\nPAUSE:0\r\nMOVE:2:2\r\n");
  input.on_sleep = [&](uint64_t) {
    ClickSoon("btnClear");
    input.on_sleep = nullptr;
  };
  ModalBoxWatcher watcher;
  Click("Button2");
  ASSERT_EQ(watcher.boxes.size(), 1u);
  EXPECT_EQ(watcher.boxes[0].text.toStdString(), "List index out of bounds (1)");
  EXPECT_EQ(input.Calls().size(), 1u) << "the pause only, no move";
}

TEST_F(LifecycleTest, ATrayIconClickDuringAPauseRestoresAtTheNextLine) {
  LoadLines("PAUSE:0\r\nPAUSE:0\r\nMOVE:1:1\r\n");
  auto* tray = Child<QSystemTrayIcon>("TrayIcon1");
  std::vector<bool> minimised_at_sleep;
  input.on_sleep = [&](uint64_t) {
    minimised_at_sleep.push_back(form.isMinimized());
    if (minimised_at_sleep.size() == 1) {
      QMetaObject::invokeMethod(
          tray, [tray] { emit tray->activated(QSystemTrayIcon::Trigger); }, Qt::QueuedConnection);
    }
  };
  Click("Button2");
  EXPECT_THAT(minimised_at_sleep, ::testing::ElementsAre(true, false));
}

}  // namespace
}  // namespace tavilo
