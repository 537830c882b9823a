// The Windows program under Wine on its own Xvfb, driven from outside with
// xdotool. Wine only sees input that reaches its own windows, so the pointer
// works on a click target of the test's own, which notes every click it gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/desktop_driver.h"
#include "support/recording_check.h"
#include "support/temp_folder.h"

namespace tavilo {
namespace {

const std::string kWine = "/usr/lib/wine/wine64";
const std::string kWindowsBuild = TAVILO_WIN64_BUILD_DIR;

// Without a window manager Wine draws no frame: the client area starts at
// (4, 23).
constexpr Point kClientOrigin{4, 23};
void ClickRecord() {
  ClickControl(Control::Record, kClientOrigin);
}
void ClickPlay() {
  ClickControl(Control::Play, kClientOrigin);
}
void ClickSave() {
  ClickControl(Control::Save, kClientOrigin);
}
void ClickLoad() {
  ClickControl(Control::Load, kClientOrigin);
}

// The clicks the target has received, oldest first.
std::vector<std::string> TargetClicks() {
  return Lines(ReadBytes("clicks.txt"));
}

class WineE2eTest : public ::testing::Test {
 protected:
  // The Wine prefix and options come from the test's environment.
  static void SetUpTestSuite() {
    // A Wine server left by an earlier user of the prefix has its desktop
    // processes on another display, or on none.
    Shell("/usr/lib/wine/wineserver -k");
  }
  // Ends the Wine server and with it Wine's own desktop processes, before the
  // X server they draw on goes.
  static void TearDownTestSuite() { Shell("/usr/lib/wine/wineserver -k"); }

  void SetUp() override {
    target_ = StartProgram(kWine, kWindowsBuild + "/click_target.exe");
    ASSERT_TRUE(WaitFor([] { return WindowNamed("ClickTarget", true); }, 30000))
        << "the click target did not appear";
    tavilo_ = StartProgram(kWine, kWindowsBuild + "/Tavilo.exe");
    ASSERT_TRUE(WaitFor([] { return WindowNamed("Tavilo", true); }, 30000))
        << "the window did not appear";
    window_ = FindWindow("Tavilo", true);
  }
  void TearDown() override {
    StopProgram(tavilo_);
    StopProgram(target_);
  }

  std::string Caption() const { return Shell("xdotool getwindowname " + window_); }
  bool CaptionBecomes(const std::string& caption) const {
    return WaitFor([&] { return Caption() == caption; });
  }

  // Runs the test's box reader inside Wine: the open box's text and the
  // screen centre of its OK button, or nothing when no box is open.
  static std::vector<std::string> OpenBox() {
    return Lines(Shell(kWine + " " + kWindowsBuild + "/box_reader.exe Tavilo"));
  }

  // The text of the window's log 1 (recording) or 2 (playback), lines
  // without their breaks.
  static std::vector<std::string> LogLines(int number) {
    return Lines(
        Shell(kWine + " " + kWindowsBuild + "/box_reader.exe --log " + std::to_string(number)));
  }

  // A left click on the program's icon in Wine's stand-in notification area
  // brings the window back from the tray.
  static void ClickTrayIcon() {
    const std::string tray = FindWindow("Wine System Tray", true);
    ASSERT_FALSE(tray.empty()) << "no tray icon";
    Shell("xdotool mousemove --window " + tray + " 10 10");
    Pause(100);
    Shell("xdotool click 1");
  }

  // Wine's stand-in balloon covers the Record and Play buttons until its
  // 10 s are up.
  static bool BalloonGone() {
    const std::string tray = FindWindow("Wine System Tray", true);
    return WaitFor(
        [&] {
          const std::string shown = Shell("xdotool search --onlyvisible --classname explorer.exe");
          return shown.empty() || shown == tray;
        },
        15000);
  }

  void LoadAndPlay(const std::string& file) {
    WriteBytes("events.txt", file);
    ClickLoad();
    Pause(300);
    ClickPlay();
  }

  TempFolder folder_;
  int target_ = -1;
  int tavilo_ = -1;
  std::string window_;
};

TEST_F(WineE2eTest, RecordsClicksOnTheTargetStopsWithF9AndSaves) {
  ClickRecord();
  ASSERT_TRUE(CaptionBecomes("Recording... Press [F9] to stop."));
  Shell("xdotool mousemove 600 400");
  Pause(100);
  HoldButton(1);
  Pause(100);
  Shell("xdotool mousemove 700 500");
  Pause(100);
  HoldButton(3);
  Pause(100);
  // Wine reports keys to the window that has the focus.
  Shell("xdotool windowfocus " + window_ + " keydown F9");
  const bool stopped = CaptionBecomes("Stopped");
  Shell("xdotool keyup F9");
  ASSERT_TRUE(stopped);
  // The window comes back from the tray; a click may land before it is back.
  ASSERT_TRUE(WaitFor([] {
    ClickSave();
    return WaitFor([] { return std::filesystem::exists("events.txt"); }, 1000);
  }));

  const std::vector<std::string> events = RecordedEvents(CrLfLines(ReadBytes("events.txt")));
  EXPECT_THAT(ClickLines(events), ::testing::ElementsAre("LCLICK:600:400", "RCLICK:700:500"));
  EXPECT_LT(IndexOf(events, "MOVE:600:400"), IndexOf(events, "LCLICK:600:400"));
  EXPECT_LT(IndexOf(events, "LCLICK:600:400"), IndexOf(events, "MOVE:700:500"));
  EXPECT_LT(IndexOf(events, "MOVE:700:500"), IndexOf(events, "RCLICK:700:500"));
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre("down 1 600:400", "up 1 600:400",
                                                     "down 3 700:500", "up 3 700:500"));
}

TEST_F(WineE2eTest, PlaysALoadedFileWithTheClicksWhereItSays) {
  // Each event has a pause line before it, as in a recording: Wine learns of
  // pointer moves back from the X server, and a click played in the same
  // instant as a move elsewhere can be reported at the place before.
  LoadAndPlay(
      "MOVE:550:350\r\nPAUSE:20\r\nLCLICK:560:360\r\nPAUSE:30\r\nRCLICK:570:370\r\n"
      "PAUSE:0\r\nMCLICK:580:380\r\nPAUSE:0\r\nMOVE:600:400\r\n");
  ASSERT_TRUE(WaitFor([] { return TargetClicks().size() >= 6; }));
  EXPECT_THAT(TargetClicks(),
              ::testing::ElementsAre("down 1 560:360", "up 1 560:360", "down 3 570:370",
                                     "up 3 570:370", "down 2 580:380", "up 2 580:380"));
  // Both logs show every line, the recording log from Load, the playback log
  // as played.
  const std::vector<std::string> lines = {"MOVE:550:350",   "PAUSE:20",       "LCLICK:560:360",
                                          "PAUSE:30",       "RCLICK:570:370", "PAUSE:0",
                                          "MCLICK:580:380", "PAUSE:0",        "MOVE:600:400"};
  EXPECT_EQ(LogLines(1), lines);
  EXPECT_TRUE(WaitFor([&] { return LogLines(2) == lines; }))
      << ::testing::PrintToString(LogLines(2));
  EXPECT_TRUE(WaitFor([] {
    return Shell("xdotool getmouselocation") ==
           "x:600 y:400 screen:0 window:" + FindWindow("ClickTarget");
  })) << "the last move";
}

TEST_F(WineE2eTest, ABadLineShowsTheErrorBoxAndTheProgramGoesOn) {
  LoadAndPlay("MOVE:abc:10\r\n");
  std::vector<std::string> box;
  ASSERT_TRUE(WaitFor([&] { return (box = OpenBox()).size() == 2; })) << "no error box";
  EXPECT_EQ(box[0], "''ABC'' is not a valid integer value.");
  Shell("xdotool mousemove " + box[1]);
  Pause(100);
  Shell("xdotool click 1");
  ASSERT_TRUE(WaitFor([] { return OpenBox().empty(); })) << "the box stays open";

  // The run ended in the tray; the icon brings the window back, and it works.
  ClickTrayIcon();
  ASSERT_TRUE(BalloonGone());
  LoadAndPlay("LCLICK:650:450\r\n");
  ASSERT_TRUE(WaitFor([] { return TargetClicks().size() >= 2; }));
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre("down 1 650:450", "up 1 650:450"));
}

// The console program, tavilo.com, as a user runs it from a console: the
// same command line as on Linux, its exit status to the shell, its clicks on
// the click target.
class WineConsoleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Shell("/usr/lib/wine/wineserver -k"); }
  static void TearDownTestSuite() { Shell("/usr/lib/wine/wineserver -k"); }
  void SetUp() override {
    target_ = StartProgram(kWine, kWindowsBuild + "/click_target.exe");
    ASSERT_TRUE(WaitFor([] { return WindowNamed("ClickTarget", true); }, 30000))
        << "the click target did not appear";
  }
  void TearDown() override { StopProgram(target_); }

  // Runs tavilo.com with `arguments`; its output and "exit=N".
  static std::string Tavilo(const std::string& arguments) {
    return Shell(kWine + " " + kWindowsBuild + "/tavilo.com " + arguments +
                 " </dev/null >output.txt 2>&1; status=$?; tr -d '\\r' <output.txt; "
                 "echo \"exit=$status\"");
  }

  // Starts tavilo.com with `arguments` in the background, and returns once
  // it runs and has had a second to start (to claim its file, hook the
  // input): Wine takes seconds to start a program on a loaded machine, so
  // a fixed wait before the user acts is not enough. Wine names the process
  // by the program's path, its first word.
  static pid_t StartTavilo(const std::string& arguments) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Shell(kWine + " " + kWindowsBuild + "/tavilo.com " + arguments +
            " </dev/null >background.txt 2>&1; echo \"exit=$?\" >>background.txt");
      ::_exit(0);
    }
    const auto running = [&] {
      const std::string program = "tavilo.com";
      for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        std::string command = ReadBytes(process.path() / "cmdline");
        const std::string first = command.substr(0, command.find('\0'));
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (first.size() >= program.size() &&
            first.compare(first.size() - program.size(), program.size(), program) == 0 &&
            command.find(" " + arguments) != std::string::npos) {
          return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(WaitFor(running, 30000)) << "tavilo.com " << arguments << " did not start";
    Pause(1000);
    return pid;
  }
  // Waits for what StartTavilo started to end; its output and "exit=N".
  static std::string WaitForTavilo(pid_t pid) {
    ::waitpid(pid, nullptr, 0);
    return Shell("tr -d '\\r' <background.txt");
  }

  TempFolder folder;
  int target_ = 0;
};

TEST_F(WineConsoleTest, HelpVersionAndInfo) {
  EXPECT_THAT(Tavilo("--help"), ::testing::HasSubstr("play"));
  EXPECT_THAT(Tavilo("--help"), ::testing::EndsWith("exit=0"));
  EXPECT_EQ(Tavilo("--version"), "0.1.0\ndesktops: windows\nexit=0");
  WriteBytes("good.txt", "MOVE:1:2\r\nPAUSE:5\r\nKEYDOWN:a\r\nKEYUP:a\r\nWHEEL:3:4:-1\r\n");
  EXPECT_THAT(Tavilo("info good.txt"), ::testing::HasSubstr("  KEYDOWN: 1\n"));
  EXPECT_THAT(Tavilo("info good.txt"), ::testing::EndsWith("exit=0"));
  WriteBytes("bad.txt", "MOVE:1:2\r\nMOVE:x:2\r\n");
  EXPECT_EQ(Tavilo("info bad.txt"), "tavilo: bad.txt:2: MOVE needs X:Y, got 'MOVE:x:2'\nexit=1");
  EXPECT_THAT(Tavilo("frob"), ::testing::EndsWith("exit=2"));
}

// Wine hands a pointer moved by a program to X on its own time: the last
// move is followed by a pause, so the program is still there when it does.
TEST_F(WineConsoleTest, PlayMovesThePointerAndClicks) {
  WriteBytes("task.txt",
             "MOVE:550:350\r\nPAUSE:20\r\nLCLICK:560:360\r\nPAUSE:30\r\nMOVE:600:400\r\n"
             "PAUSE:300\r\n");
  EXPECT_EQ(Tavilo("play task.txt"), "tavilo: played task.txt: 6 lines, 1 pass\nexit=0");
  ASSERT_TRUE(WaitFor([] { return TargetClicks().size() >= 2; }));
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre("down 1 560:360", "up 1 560:360"));
  EXPECT_TRUE(WaitFor([] {
    return Shell("xdotool getmouselocation").rfind("x:600 y:400 ", 0) == 0;
  })) << "the last move";
}

// A MOTION line moves the pointer by its distance from where it is, as a
// mouse's own motion (SendInput without MOUSEEVENTF_ABSOLUTE). A longer
// step goes as a burst of short ones (within the mouse's first threshold),
// of which Wine's cursor follows only part, though raw input gets them all
// (ARelativeRecordingReadsAndPlaysRawInput): the steps here are short.
TEST_F(WineConsoleTest, AMotionLineMovesThePointerByItsDistance) {
  WriteBytes("motion.txt",
             "MOVE:550:350\r\nPAUSE:20\r\nMOTION:5:-4\r\nMOTION:5:-4\r\nPAUSE:300\r\n");
  EXPECT_EQ(Tavilo("play motion.txt"), "tavilo: played motion.txt: 5 lines, 1 pass\nexit=0");
  EXPECT_TRUE(WaitFor([] {
    return Shell("xdotool getmouselocation").rfind("x:560 y:342 ", 0) == 0;
  })) << Shell("xdotool getmouselocation");
}

// record --relative reads raw input: SendInput's relative motion inside
// Wine (send_input's run: 250,150 in all, the left button held over its
// second part, a right click) is recorded as MOTION and BUTTON lines, and
// played into a window that reads raw input as a game does, it adds up to
// the same within 3 %, each press once. Wine's raw input for injected
// motion follows its cursor: a step beyond the mouse's first threshold
// comes doubled, and of a burst of steps within it some may be lost, so
// the run moves in steps a tick holds within the threshold.
TEST_F(WineConsoleTest, ARelativeRecordingReadsAndPlaysRawInput) {
  const pid_t recording = StartTavilo("record --relative rel.txt --duration 9");
  Shell(kWine + " " + kWindowsBuild + "/send_input.exe motion");
  ASSERT_THAT(WaitForTavilo(recording), ::testing::EndsWith("exit=0"));
  long dx = 0, dy = 0;
  std::vector<std::string> buttons;
  for (const std::string& line : CrLfLines(ReadBytes("rel.txt"))) {
    if (line.rfind("MOTION:", 0) == 0) {
      dx += std::stol(line.substr(7));
      dy += std::stol(line.substr(line.rfind(':') + 1));
    } else if (line.rfind("BUTTON:", 0) == 0) {
      buttons.push_back(line);
    } else {
      EXPECT_EQ(line.rfind("PAUSE:", 0), 0u) << line;
    }
  }
  EXPECT_NEAR(dx, 250, 250 * 0.03);
  EXPECT_NEAR(dy, 150, 150 * 0.03);
  // The right click, a press and a release within a tick or not.
  const std::vector<std::string> right_click =
      buttons.size() == 3 ? std::vector<std::string>{"BUTTON:RIGHT:CLICK"}
                          : std::vector<std::string>{"BUTTON:RIGHT:DOWN", "BUTTON:RIGHT:UP"};
  std::vector<std::string> expected = {"BUTTON:LEFT:DOWN", "BUTTON:LEFT:UP"};
  expected.insert(expected.end(), right_click.begin(), right_click.end());
  EXPECT_EQ(buttons, expected);

  const int reader = StartProgram(kWine, {kWindowsBuild + "/raw_reader.exe", "state.txt"});
  ASSERT_TRUE(WaitFor([] { return !ReadBytes("state.txt").empty(); }, 30000));
  // From where the recording began: Wine's raw input stops with the
  // cursor at the screen's edge.
  WriteBytes("middle.txt", "MOVE:640:450\r\n");
  EXPECT_THAT(Tavilo("play middle.txt"), ::testing::EndsWith("exit=0"));
  EXPECT_THAT(Tavilo("play rel.txt"), ::testing::EndsWith("exit=0"));
  long played[5] = {};
  WaitFor([&] {
    std::istringstream in(ReadBytes("state.txt"));
    for (long& value : played) in >> value;
    return played[2] == 1 && played[3] == 1;
  });
  StopProgram(reader);
  EXPECT_NEAR(played[0], 250, 250 * 0.03) << "recorded " << dx << "," << dy;
  EXPECT_NEAR(played[1], 150, 150 * 0.03) << "recorded " << dx << "," << dy;
  EXPECT_EQ(played[2], 1) << "left presses";
  EXPECT_EQ(played[3], 1) << "right presses";
}

// record --all from a console while a user inside Wine types, scrolls and
// clicks a side button: the lines in the order it happened.
TEST_F(WineConsoleTest, RecordAllTakesKeysWheelsAndSideButtonsInOrder) {
  const pid_t recording = StartTavilo("record task.txt --all --duration 5");
  Shell(kWine + " " + kWindowsBuild + "/send_input.exe");
  EXPECT_THAT(WaitForTavilo(recording), ::testing::EndsWith("exit=0"));
  // --all notes the windows too; the events between them are what counts.
  std::vector<std::string> events;
  for (const std::string& line : CrLfLines(ReadBytes("task.txt"))) {
    if (line.rfind("PAUSE:", 0) != 0 && line.rfind("MOVE:", 0) != 0 &&
        line.rfind("WINDOW:", 0) != 0) {
      events.push_back(line.substr(0, line.find(':', line.find(':') + 1) == std::string::npos
                                          ? std::string::npos
                                          : line.find(':')));
    }
  }
  EXPECT_THAT(events,
              ::testing::ElementsAre("KEYDOWN:Shift_L", "KEYDOWN:h", "KEYUP:h", "KEYUP:Shift_L",
                                     "KEYDOWN:i", "KEYUP:i", "KEYDOWN:Return", "KEYUP:Return",
                                     "WHEEL", "HWHEEL", "LOOK", "X1CLICK"))
      << "the side button's press is led by its look";
}

// A task with typing and scrolling, played from a console: a click gives
// the target the focus, then the keys type "Hi", the wheel turns, and a side
// button clicks, all reaching the target's window.
TEST_F(WineConsoleTest, PlayTypesScrollsAndClicksTheSideButton) {
  WriteBytes("task.txt",
             "MOVE:600:400\r\nPAUSE:20\r\nLCLICK:600:400\r\nPAUSE:50\r\nKEYDOWN:Shift_L\r\n"
             "KEYDOWN:h\r\nKEYUP:h\r\nKEYUP:Shift_L\r\nKEYDOWN:i\r\nKEYUP:i\r\n"
             "WHEEL:610:410:2\r\nPAUSE:20\r\nX1CLICK:620:420\r\n");
  EXPECT_EQ(Tavilo("play task.txt"), "tavilo: played task.txt: 13 lines, 1 pass\nexit=0");
  std::vector<std::string> seen;
  ASSERT_TRUE(WaitFor([&] {
    seen = Lines(ReadBytes("desk.txt"));
    return std::find(seen.begin(), seen.end(), "xdown 1") != seen.end();
  })) << ::testing::PrintToString(seen);
  std::vector<std::string> typed;
  for (const std::string& line : seen) {
    if (line.rfind("char ", 0) == 0) typed.push_back(line);
  }
  EXPECT_THAT(typed, ::testing::ElementsAre("char 72", "char 105")) << "H, then i";
  EXPECT_THAT(seen, ::testing::Contains("wheel -240")) << "two notches towards the user";
}

// Clicks recorded into a window with --windows land in it after it moved.
TEST_F(WineConsoleTest, ClicksFollowTheirWindowWhenItMoves) {
  const pid_t recording = StartTavilo("record task.txt --windows --duration 3");
  Shell("xdotool mousemove 560 360");
  Pause(100);
  HoldButton(1);
  EXPECT_THAT(WaitForTavilo(recording), ::testing::EndsWith("exit=0"));
  const std::string recorded = ReadBytes("task.txt");
  EXPECT_THAT(recorded, ::testing::HasSubstr("WINDOW:500:300:400:300:ClickTarget:ClickTarget\r\n"));
  EXPECT_THAT(recorded, ::testing::HasSubstr("LCLICK:560:360\r\n"));

  StopProgram(target_);
  target_ = StartProgram(
      kWine, std::vector<std::string>{kWindowsBuild + "/click_target.exe", "700", "200"});
  ASSERT_TRUE(WaitFor(
      [] {
        return Shell(
                   "xdotool search --onlyvisible --name ClickTarget "
                   "getwindowgeometry 2>/dev/null")
                   .find("Position: 700,200") != std::string::npos;
      },
      30000));
  EXPECT_THAT(Tavilo("play task.txt"), ::testing::EndsWith("exit=0"));
  ASSERT_TRUE(WaitFor([] { return TargetClicks().size() >= 2; }));
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre("down 1 760:260", "up 1 760:260"));
}

// A click recorded with its look waits for its button and lands on it where
// it is drawn now; a button that never comes is never clicked.
TEST_F(WineConsoleTest, AClickLandsOnWhatItPressed) {
  const auto target_with = [this](const std::vector<std::string>& arguments) {
    StopProgram(target_);
    std::vector<std::string> all = {kWindowsBuild + "/click_target.exe", "500", "300"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    target_ = StartProgram(kWine, all);
    EXPECT_TRUE(WaitFor([] { return WindowNamed("ClickTarget", true); }, 30000));
    Pause(500);  // drawn
  };
  target_with({"button", "100", "80"});
  const pid_t recording = StartTavilo("record task.txt --looks --duration 3");
  Shell("xdotool mousemove 630 395");  // the button's middle
  Pause(300);
  HoldButton(1);
  EXPECT_THAT(WaitForTavilo(recording), ::testing::EndsWith("exit=0"));
  const std::string recorded = ReadBytes("task.txt");
  EXPECT_THAT(recorded, ::testing::ContainsRegex("LOOK:614:379:32:32:[0-9a-f]+\r\nPAUSE:[0-9]+"
                                                 "\r\nLCLICK:630:395\r\n"));

  target_with({"button", "160", "120"});  // moved 60,40
  EXPECT_THAT(Tavilo("play task.txt"), ::testing::EndsWith("exit=0"));
  ASSERT_TRUE(WaitFor([] { return TargetClicks().size() >= 2; }));
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre("down 1 690:435", "up 1 690:435"));

  target_with({});
  const std::string out = Tavilo("play task.txt --look-timeout 1");
  EXPECT_THAT(out, ::testing::HasSubstr("the screen did not show what was recorded near 630:395 "
                                        "within 1 s"));
  EXPECT_THAT(out, ::testing::EndsWith("exit=1"));
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre());
}

// A minimised window is restored for its WINDOW line, and its click lands.
TEST_F(WineConsoleTest, AMinimisedWindowIsRestoredForItsClick) {
  StopProgram(target_);
  target_ = StartProgram(kWine, std::vector<std::string>{kWindowsBuild + "/click_target.exe", "500",
                                                         "300", "minimised"});
  Pause(1500);
  WriteBytes("task.txt",
             "WINDOW:500:300:400:300:ClickTarget:ClickTarget\r\nPAUSE:0\r\nLCLICK:560:360\r\n"
             "PAUSE:300\r\n");
  EXPECT_THAT(Tavilo("play task.txt --window-timeout 5"), ::testing::EndsWith("exit=0"));
  ASSERT_TRUE(WaitFor([] { return TargetClicks().size() >= 2; }));
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre("down 1 560:360", "up 1 560:360"));
}

// Files as a Windows user meets them: what cannot be replaced is refused
// before recording, errors are said in words, a device is written straight.
TEST_F(WineConsoleTest, FilesAreRefusedAtOnceAndErrorsSaidInWords) {
  WriteBytes("ro.txt", "MOVE:1:1\r\n");
  Shell("chmod 444 ro.txt");
  EXPECT_EQ(Tavilo("record ro.txt --duration 1"), "tavilo: ro.txt is read-only\nexit=1");
  EXPECT_EQ(Tavilo("info missing.txt"),
            "tavilo: Cannot open missing.txt: not found (error 2)\nexit=1");
  EXPECT_EQ(Tavilo("show ro.txt -o NUL"), "NUL\nexit=0");
  EXPECT_THAT(Tavilo("record -"), ::testing::HasSubstr("record saves a file"));
  EXPECT_THAT(Tavilo("record -"), ::testing::EndsWith("exit=2"));

  // Held open for writing by another program: read all the same, never
  // recorded over.
  WriteBytes("locked.txt", "MOVE:1:1\r\n");
  const int holder = StartProgram(
      kWine, std::vector<std::string>{kWindowsBuild + "/hold_file.exe", "locked.txt", "30"});
  ASSERT_TRUE(WaitFor([] { return ReadBytes("held.txt") == "held"; }, 30000));
  EXPECT_THAT(Tavilo("info locked.txt"), ::testing::EndsWith("exit=0"));
  EXPECT_EQ(Tavilo("record locked.txt --duration 1"),
            "tavilo: locked.txt is open in another program\nexit=1");
  StopProgram(holder);
}

// A file is one file under its long name and its 8.3 short name alike: a
// second recorder of it is refused whichever name it was given.
TEST_F(WineConsoleTest, AShortNameIsTheSameFileToRecord) {
  WriteBytes("averyveryverylongname.txt", "MOVE:1:1\r\n");
  const std::string short_name =
      Shell(kWine + " " + kWindowsBuild + "/short_name.exe averyveryverylongname.txt 2>/dev/null");
  ASSERT_NE(short_name, "averyveryverylongname.txt");
  ASSERT_FALSE(short_name.empty());
  const pid_t recording = StartTavilo("record averyveryverylongname.txt --duration 5");
  EXPECT_EQ(
      Tavilo("record " + short_name + " --duration 1"),
      "tavilo: " + short_name + " is being recorded by another tavilo; give another file\nexit=1");
  EXPECT_THAT(WaitForTavilo(recording), ::testing::EndsWith("exit=0"));
}

// Keys typed while no window has the focus: the desktop is no window, so no
// WINDOW line names it and the recording plays again.
TEST_F(WineConsoleTest, KeysWithNoWindowFocusedNameNoWindow) {
  StopProgram(target_);
  target_ = -1;
  // A Wine with no window at all: the desktop is the foreground window.
  Shell("/usr/lib/wine/wineserver -k");
  const pid_t recording = StartTavilo("record task.txt --all --duration 3");
  Shell(kWine + " " + kWindowsBuild + "/send_input.exe tap 65");
  EXPECT_THAT(WaitForTavilo(recording), ::testing::EndsWith("exit=0"));
  const std::string recorded = ReadBytes("task.txt");
  EXPECT_THAT(recorded, ::testing::HasSubstr("KEYDOWN:a\r\n"));
  EXPECT_THAT(recorded, ::testing::Not(::testing::HasSubstr("#32769")));
  EXPECT_THAT(Tavilo("play task.txt --window-timeout 1"), ::testing::EndsWith("exit=0"));
}

// bind from a console: F7, pressed inside Wine, reaches the hot key Windows
// registered for it and plays its recording onto the click target.
TEST_F(WineConsoleTest, ABoundKeyPlaysItsRecording) {
  WriteBytes("task.txt", "MOVE:560:360\r\nPAUSE:20\r\nLCLICK:560:360\r\nPAUSE:300\r\n");
  const pid_t binding = ::fork();
  if (binding == 0) {
    // In a subshell, so that its stderr stays in the file.
    Shell("(" + kWine + " " + kWindowsBuild +
          "/tavilo.com bind F7=task.txt </dev/null >bind.txt 2>&1)");
    ::_exit(0);
  }
  ASSERT_TRUE(
      WaitFor([] { return ReadBytes("bind.txt").find("bound F7") != std::string::npos; }, 30000))
      << ReadBytes("bind.txt");
  Shell(kWine + " " + kWindowsBuild + "/send_input.exe tap 118");
  EXPECT_TRUE(WaitFor([] { return TargetClicks().size() >= 2; }, 10000)) << ReadBytes("bind.txt");
  EXPECT_THAT(TargetClicks(), ::testing::ElementsAre("down 1 560:360", "up 1 560:360"));
  EXPECT_TRUE(WaitFor([] {
    return ReadBytes("bind.txt").find("played task.txt") != std::string::npos;
  })) << ReadBytes("bind.txt");
  Shell("pkill -INT -f '[t]avilo.com bind'; sleep 1; pkill -KILL -f '[t]avilo.com bind'");
  ::waitpid(binding, nullptr, 0);
}

// F6 tapped for 100 ms within a long pause ends a console playback at once,
// as on Linux.
TEST_F(WineConsoleTest, ATapOfF6EndsAPlayback) {
  WriteBytes("long.txt", "MOVE:600:400\r\nPAUSE:20000\r\nMOVE:610:400\r\n");
  const pid_t playing = StartTavilo("play long.txt");
  const auto started = std::chrono::steady_clock::now();
  Shell(kWine + " " + kWindowsBuild + "/send_input.exe tap 117");
  EXPECT_THAT(WaitForTavilo(playing), ::testing::EndsWith("exit=0"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
      << "not the whole 20 s pause";
}

// tavilo stop from another console ends a running playback at once.
TEST_F(WineConsoleTest, TaviloStopEndsARunningPlayback) {
  WriteBytes("long.txt", "MOVE:600:400\r\nPAUSE:20000\r\nMOVE:610:400\r\n");
  Shell("(" + kWine + " " + kWindowsBuild +
        "/tavilo.com play long.txt </dev/null >play.txt 2>&1; echo \"exit=$?\" >>play.txt) "
        ">/dev/null 2>&1 &");
  ASSERT_TRUE(WaitFor(
      [] { return Shell("xdotool getmouselocation").rfind("x:600 y:400 ", 0) == 0; }, 30000));
  Pause(500);
  EXPECT_EQ(Tavilo("stop"), "tavilo: stopped 1 playback\nexit=0");
  EXPECT_TRUE(
      WaitFor([] { return ReadBytes("play.txt").find("exit=") != std::string::npos; }, 10000))
      << "at once, not after the 20 s pause";
  EXPECT_EQ(Shell("tr -d '\\r' <play.txt"), "tavilo: stopped at line 2 of 3 (tavilo stop)\nexit=0");
  EXPECT_EQ(Tavilo("stop"), "tavilo: no playback to stop\nexit=0");
}

// The window at 144 dpi (150 %), as Wine's LogPixels setting makes it: the
// client area and the controls scale by 1.5, and positions stay physical.
class WineHighDpiTest : public ::testing::Test {
 protected:
  static void SetLogPixels(int dpi) {
    Shell("/usr/lib/wine/wineserver -k");
    for (const char* key : {"HKCU\\Control Panel\\Desktop",
                            "HKLM\\System\\CurrentControlSet\\Hardware "
                            "Profiles\\Current\\Software\\Fonts"}) {
      Shell(kWine + " reg add '" + key + "' /v LogPixels /t REG_DWORD /d " + std::to_string(dpi) +
            " /f >/dev/null 2>&1");
    }
    Shell("/usr/lib/wine/wineserver -k");
  }
  static void SetUpTestSuite() { SetLogPixels(144); }
  static void TearDownTestSuite() { SetLogPixels(96); }

  TempFolder folder;
};

TEST_F(WineHighDpiTest, TheWindowScalesItsLayout) {
  const int tavilo = StartProgram(kWine, kWindowsBuild + "/Tavilo.exe");
  ASSERT_TRUE(WaitFor([] { return WindowNamed("Tavilo", true); }, 30000));
  const std::vector<std::string> places =
      Lines(Shell(kWine + " " + kWindowsBuild + "/window_reader.exe Tavilo | tr -d '\\r'"));
  StopProgram(tavilo);
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(places[0], "client 606 518");
  EXPECT_THAT(places, ::testing::Contains("Record 9 14 113 38")) << "6, 9, 75 x 25 scaled";
  EXPECT_THAT(places, ::testing::Contains("Load 9 318 113 38")) << "6, 212, 75 x 25 scaled";
}

}  // namespace
}  // namespace tavilo
