/*
 * Drives the real window as a user would and checks what comes out the other side. Each test
 * clicks buttons by object name, lets the event loop run, then compares the memos, the command
 * list, the caption and the message boxes with what the fake desktop was told or made to show.
 * Recordings advance by timer ticks, so pointer and button changes are followed by a wait for
 * enough ticks to sample them. Playback runs inside the click on Button2, so anything meant to
 * happen during a run is hooked into the fake's sleep beforehand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "input/fake/fake_desktop_input.h"
#include "modal_box_watcher.h"
#include "script/look_data.h"
#include "support/temp_folder.h"
#include "tform1_fixture.h"
#include "ui/playback_lock.h"
#include "ui/qt/memo_view.h"
#include "ui/qt/tavilo_application.h"
#include "ui/qt/tform1_qt.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;

TEST_F(TForm1Test, HasItsComponentsInPlace) {
  EXPECT_EQ(form.windowTitle(), "Tavilo");
  EXPECT_EQ(form.objectName(), "Form1");
  EXPECT_EQ(form.size(), QSize(404, 345));
  EXPECT_EQ(Child("Panel1")->geometry(), QRect(0, 0, 89, 345));
  const struct {
    const char* name;
    const char* caption;
    QRect place;
  } controls[] = {
      {"Button1", "Record", {6, 9, 75, 25}},
      {"Button2", "Play", {6, 40, 75, 25}},
      {"chkCycle", "Cycle play", {6, 71, 71, 17}},
      {"chkSkipMoves", "Skip Moves", {6, 89, 97, 17}},
      {"chkSkipClicks", "Skip Clicks", {6, 107, 97, 17}},
      {"btnClear", "Clear", {6, 141, 75, 25}},
      {"btnSave", "Save", {6, 180, 75, 25}},
      {"btnLoad", "Load", {6, 212, 75, 25}},
      {"btnTest", "Test", {6, 304, 75, 25}},
  };
  for (const auto& control : controls) {
    auto* button = Child<QAbstractButton>(control.name);
    EXPECT_EQ(button->text(), control.caption);
    EXPECT_EQ(button->geometry(), control.place) << control.name;
    EXPECT_EQ(button->parentWidget()->objectName(), "Panel1");
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
      EXPECT_FALSE(box->isChecked());
    }
  }
  // Maps a widget's corner into the form, because geometry() is relative to the direct parent and
  // would not give form coordinates for a nested widget.
  const auto in_form = [this](QWidget* widget) {
    return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
  };
  // The columns must add up: 89 + 160 is 249, the 3-pixel splitter handle brings Memo2 to 252, and
  // 252 + 152 is the form's width of 404.
  EXPECT_EQ(in_form(Child("Memo1")), QRect(89, 0, 160, 345));
  EXPECT_EQ(in_form(Child("Memo2")), QRect(252, 0, 152, 345));
  EXPECT_EQ(Child<QSplitter>("Splitter2")->handleWidth(), 3);
  auto* timer1 = Child<QTimer>("Timer1");
  EXPECT_EQ(timer1->interval(), 10);
  EXPECT_EQ(timer1->timerType(), Qt::PreciseTimer);
  EXPECT_FALSE(timer1->isActive());
  EXPECT_EQ(Child<QTimer>("Timer3")->interval(), 100);
  EXPECT_FALSE(Child<QTimer>("Timer3")->isActive());
  auto* tray = Child<QSystemTrayIcon>("TrayIcon1");
  EXPECT_FALSE(tray->isVisible());
  EXPECT_EQ(tray->toolTip(), "qt_window_tests");
}

TEST_F(TForm1Test, TabOrderFollowsTheLayout) {
  std::vector<QString> order;
  QWidget* widget = Child("Memo1");
  // The focus chain is a ring that also holds widgets Tab does not stop at, so those are filtered
  // out. The test comes at the end of the loop because the walk starts on the very widget that
  // ends it.
  do {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget->objectName());
    widget = widget->nextInFocusChain();
  } while (widget != Child("Memo1"));
  EXPECT_THAT(order,
              ElementsAre("Memo1", "Memo2", "Button1", "Button2", "btnTest", "btnClear", "chkCycle",
                          "chkSkipMoves", "chkSkipClicks", "btnSave", "btnLoad"));
}

TEST_F(TForm1Test, RecordUntilF9ThenSaveAndLoad) {
  input.MovePointer(100, 200);
  Click("Button1");
  EXPECT_EQ(form.windowTitle(), "Recording... Press [F9] to stop.");
  EXPECT_TRUE(form.isMinimized());
  EXPECT_EQ(form.BalloonTitle(), "Recording...");
  EXPECT_EQ(form.BalloonText(), "Press [F9] to stop recording.");
  EXPECT_TRUE(Child<QTimer>("Timer1")->isActive());
  // The first position has to be sampled before the pointer moves on, or 100:200 would not be in
  // the recording.
  RunTicks(3);
  input.MovePointer(105, 200);
  input.Press(kLeftButton);
  RunTicks(3);
  input.Release(kLeftButton);
  input.PressKey("F9");
  // One more reading of F9 is enough for the recorder to see the key and stop.
  RunTicks(1);
  EXPECT_EQ(form.windowTitle(), "Stopped");
  EXPECT_FALSE(form.isMinimized());
  EXPECT_FALSE(Child<QTimer>("Timer1")->isActive());
  const std::vector<std::string> lines = form.Commands().List()->Lines();
  // The indexes below need six lines: a move and its pause (0, 1), the second move and its pause
  // (2, 3), then the click's own pause and the click (4, 5).
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "MOVE:100:200");
  EXPECT_EQ(lines[2], "MOVE:105:200");
  EXPECT_EQ(lines[5], "LCLICK:105:200");
  EXPECT_EQ(Lines("Memo1").size(), lines.size());

  Click("btnSave");
  Click("btnClear");
  EXPECT_TRUE(Lines("Memo1").empty());
  EXPECT_EQ(form.Commands().List()->Count(), 0);
  Click("btnLoad");
  EXPECT_EQ(form.Commands().List()->Lines(), lines);
  EXPECT_EQ(Lines("Memo1")[0], "MOVE:100:200") << "file order";
}

TEST_F(TForm1Test, PlayReplaysTheListAndComesBack) {
  WriteBytes("events.txt", "MOVE:10:20\r\nPAUSE:0\r\nRCLICK:30:40\r\n");
  Click("btnLoad");
  Click("Button2");
  // MOVE sets the cursor, PAUSE:0 sleeps, and RCLICK sets the cursor, presses and releases: 1 + 1
  // + 3 calls.
  EXPECT_EQ(input.Calls().size(), 5u);
  EXPECT_EQ(input.Pointer().x, 30);
  EXPECT_EQ(form.BalloonTitle(), "Playing...");
  EXPECT_EQ(form.BalloonText(), "Press [F6] to stop playback.");
  EXPECT_FALSE(form.isMinimized());
  EXPECT_EQ(form.windowTitle(), "Tavilo") << "the end of a run leaves the caption";
  EXPECT_THAT(Lines("Memo2"), ElementsAre("MOVE:10:20", "PAUSE:0", "RCLICK:30:40"));
}

// `tavilo stop` ends the window's Play as F6 does: at the next line, with
// the window back, "Stopped", and nothing left held.
TEST_F(TForm1Test, TaviloStopEndsThePlayAsF6Does) {
  std::filesystem::create_directory("run");
  // Replaces the default permissions, so that the group and others lose access: a runtime
  // directory is meant for its owner alone.
  std::filesystem::permissions("run", std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", (std::filesystem::current_path() / "run").c_str(), 1);
  WriteBytes("events.txt", "LDOWN:300:300\r\nPAUSE:2000\r\nLUP:400:300\r\nMOVE:1:1\r\n");
  Click("btnLoad");
  int stopped = -1;
  input.on_sleep = [&](uint64_t) {
    // The hook may be called for later sleeps too; -1 means the stop has not been asked yet, so
    // the fork happens once.
    if (stopped >= 0) return;
    // What `tavilo stop` does, from a process of its own.
    const pid_t child = ::fork();
    // The child leaves by _exit so that it runs none of the exit handlers and static destructors
    // it inherited from the test program. Its exit status carries the number of playbacks it
    // stopped.
    if (child == 0) {
      std::string problem;
      ::_exit(StopMarkedPlaybacks(problem));
    }
    // Waiting here puts the stop request before the sleep returns, so the run meets it at the next
    // line and not at some later one.
    int status = 0;
    ::waitpid(child, &status, 0);
    stopped = WEXITSTATUS(status);
  };
  Click("Button2");
  EXPECT_EQ(stopped, 1);
  std::vector<std::string> calls;
  for (const auto& call : input.Calls()) calls.push_back(ToString(call));
  // PAUSE:2000 sleeps 2010 because 10 ms are added to each pause. The LeftUp has no
  // SetCursorPos(400,300) before it, so it is the run letting go of the button and not the LUP
  // line being played.
  EXPECT_THAT(calls, ElementsAre("SetCursorPos(300,300)", "LeftDown", "Sleep(2010)", "LeftUp"));
  EXPECT_EQ(form.windowTitle(), "Stopped");
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(std::filesystem::is_empty("run")) << "no mark left";
  std::string problem;
  EXPECT_EQ(StopMarkedPlaybacks(problem), 0) << "outside a run, nothing to stop";
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(TForm1Test, FileFailuresShowTheirBoxes) {
  // The boxes are modal and open inside the click, so the watcher must exist before the first one.
  ModalBoxWatcher watcher;
  Click("btnLoad");
  // A directory that already has the file's name makes the save fail, whatever rights the test
  // runs with.
  std::filesystem::create_directory("events.txt");
  Click("btnSave");
  ASSERT_EQ(watcher.boxes.size(), 2u);
  EXPECT_EQ(watcher.boxes[0].text, "File Not Found.");
  EXPECT_EQ(watcher.boxes[1].text, "Can't save file.");
  for (const auto& box : watcher.boxes) {
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.title, "qt_window_tests");
  }
}

TEST_F(TForm1Test, AFailedPlayIsReportedAndTheProgramGoesOn) {
  // The second line splits at its first colon after the keyword: X is 1 and Y is all the rest,
  // 2:3, which is the text the error quotes.
  WriteBytes("events.txt", "MOVE:1:1\r\nMOVE:1:2:3\r\n");
  Click("btnLoad");
  {
    ModalBoxWatcher watcher;
    Click("Button2");
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].text, "''2:3'' is not a valid integer value.");
    EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.boxes[0].title, "qt_window_tests");
  }
  EXPECT_TRUE(form.isMinimized()) << "the window stays down until the tray icon is clicked";
  auto* tray = Child<QSystemTrayIcon>("TrayIcon1");
  // The other ways of activating the icon are tried first, while the window is still down; each
  // must leave it there before Trigger, the plain click, brings it back.
  for (auto other :
       {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick}) {
    emit tray->activated(other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isMinimized()) << other;
  }
  emit tray->activated(QSystemTrayIcon::Trigger);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form.isMinimized());
  Click("btnClear");
  EXPECT_EQ(form.Commands().List()->Count(), 0);
}

// A press whose look never shows stops the run at its LOOK line, nothing
// pressed, with the error report naming the picture of what was expected
// beside what the screen showed.
TEST_F(TForm1Test, ALookThatNeverShowsIsReportedInTheErrorBox) {
  input.screen.Resize(200, 150);  // a plain grey screen
  std::fill(input.screen.pixels.begin(), input.screen.pixels.end(), uint8_t{128});
  RgbImage look;
  look.Resize(16, 16);
  // With three bytes a pixel and rows packed tight, 24 bytes are 8 pixels and a row is 48 bytes,
  // so the left half is dark (10) and the right half light (250). The plain grey screen has no
  // such edge to match.
  for (size_t i = 0; i < look.pixels.size(); ++i) look.pixels[i] = (i / 24) % 2 != 0 ? 250 : 10;
  // A 16 x 16 look placed at 92:92 is centred on 100:100, the point of the click and the one the
  // error names.
  WriteBytes("events.txt", LookLine(92, 92, look) + "\r\nPAUSE:0\r\nLCLICK:100:100\r\n");
  Click("btnLoad");
  ModalBoxWatcher watcher;
  Click("Button2");
  ASSERT_EQ(watcher.boxes.size(), 1u);
  const std::string text = watcher.boxes[0].text.toStdString();
  EXPECT_THAT(text, ::testing::StartsWith("the screen did not show what was recorded near 100:100 "
                                          "within 10 s (recorded, then shown: "));
  EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
  for (const FakeDesktopInput::Call& call : input.Calls()) {
    EXPECT_NE(call.kind, FakeDesktopInput::Call::Button) << "nothing pressed";
  }
  // The picture it names is the test's to remove.
  const size_t path = text.find(": /");
  // The path starts at the slash, two characters after the match, and runs up to the last closing
  // bracket, hence the length of rfind minus path minus 2.
  ASSERT_NE(path, std::string::npos);
  EXPECT_TRUE(std::filesystem::remove(text.substr(path + 2, text.rfind(')') - path - 2)));
}

TEST_F(TForm1Test, AHugeNumberIsReportedCut) {
  WriteBytes("events.txt", "MOVE:" + std::string(1'000'000, '9') + ":1\r\n");
  Click("btnLoad");
  ModalBoxWatcher watcher;
  Click("Button2");
  ASSERT_EQ(watcher.boxes.size(), 1u);
  EXPECT_TRUE(watcher.boxes[0].text.startsWith("''999"));
  EXPECT_TRUE(watcher.boxes[0].text.endsWith(QChar(0x2026)));
  // Leaves room for 2000 characters and the ellipsis (U+2026) that marks the cut.
  EXPECT_LE(watcher.boxes[0].text.size(), 2001);
}

TEST_F(TForm1Test, ProbeNumbersInterleaveWithARecording) {
  Click("btnTest");
  RunProbes(2);
  EXPECT_THAT(Lines("Memo1"), ElementsAre("0", "0"));
  Click("Button1");
  // Not zero, because the probe is still running and may log a number while the click's events are
  // processed.
  EXPECT_LE(Lines("Memo1").size(), 1u) << "Record empties the log once";
  input.Press(kLeftButton);
  // The recording timer fires every 10 ms and the probe every 100 ms, so most of these reads are
  // the recorder's. At one read a tick that makes about 11 in 100 ms, and 30 reads leave time for
  // a probe or two.
  RunProbes(30);  // a recording tick reads the left button too
  std::vector<QString> memo = Lines("Memo1");
  EXPECT_NE(std::find(memo.begin(), memo.end(), "-127"), memo.end());
  // The button is still held here, so the click line is written without waiting for the release.
  EXPECT_NE(std::find(memo.begin(), memo.end(), "LCLICK:0:0"), memo.end());
  Click("Button1");
  Click("btnTest");  // a second click changes nothing
  EXPECT_TRUE(Child<QTimer>("Timer3")->isActive());
}

TEST_F(TForm1Test, ClearDuringARecordingKeepsRecording) {
  input.MovePointer(5, 5);
  Click("Button1");
  RunTicks(3);
  Click("btnClear");
  EXPECT_TRUE(Lines("Memo1").empty());
  RunTicks(3);
  // Clearing empties the list but does not make the recorder forget the last position; otherwise
  // the still pointer would be written again.
  EXPECT_EQ(form.Commands().List()->Count(), 0) << "no movement line while the pointer is still";
  input.MovePointer(6, 6);
  RunTicks(3);
  EXPECT_EQ(form.Commands().List()->Get(0), "MOVE:6:6");
  EXPECT_TRUE(Child<QTimer>("Timer1")->isActive());
}

TEST_F(TForm1Test, ClosingDuringAPlaybackRunEndsItCleanly) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "MOVE:1:1\r\nPAUSE:5\r\n";
  WriteBytes("events.txt", text);
  Click("btnLoad");
  // The user closes the window while line 100 pauses.
  int sleeps = 0;
  input.on_sleep = [&](uint64_t) {
    if (++sleeps == 50) QMetaObject::invokeMethod(&form, "close", Qt::QueuedConnection);
  };
  Click("Button2");
  // The list is gone once the window has closed, so nothing after this may use it.
  EXPECT_EQ(form.Commands().List(), nullptr);
  // 50 pairs of one SetCursorPos and one Sleep make 100 calls; the whole file would make 400.
  EXPECT_EQ(input.Calls().size(), 100u) << "the run stopped at the close";
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace tavilo
