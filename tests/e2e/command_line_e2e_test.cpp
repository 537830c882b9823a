// The command line as a user runs it from a shell: on a real X server for
// play and record, without a display for info, --help and usage errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "support/desktop_driver.h"
#include "support/recording_check.h"
#include "support/tavilo_process.h"
#include "support/temp_folder.h"
#include "support/x11_test_environment.h"
#include "support/x_input_listener.h"
#include "support/xvfb_server.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Event = XInputListener::Event;

// The button presses and releases another client saw, as "press X:Y bN".
std::vector<std::string> Buttons(const std::vector<Event>& events) {
  std::vector<std::string> seen;
  for (const Event& event : events) {
    if (event.kind == Event::Motion) continue;
    seen.push_back(std::string(event.kind == Event::Press ? "press " : "release ") +
                   std::to_string(event.x) + ":" + std::to_string(event.y) + " b" +
                   std::to_string(event.button));
  }
  return seen;
}

unsigned long PressTime(const std::vector<Event>& events, int x) {
  for (const Event& event : events) {
    if (event.kind == Event::Press && event.x == x) return event.time;
  }
  return 0;
}

class CommandLineTest : public ::testing::Test {
 protected:
  TempFolder folder;
  XInputListener listener{X11TestEnvironment::DisplayName()};
};

TEST_F(CommandLineTest, PlayDeliversPressesAtTheirPlacesWithTheirGaps) {
  WriteBytes("clicks.txt", "LCLICK:300:300\r\nPAUSE:290\r\nRCLICK:320:310\r\n");
  listener.Collect();
  EXPECT_EQ(Tavilo("play clicks.txt"), "tavilo: played clicks.txt: 3 lines, 1 pass\nexit=0");
  std::vector<Event> events = listener.Collect();
  EXPECT_THAT(Buttons(events), ElementsAre("press 300:300 b1", "release 300:300 b1",
                                           "press 320:310 b3", "release 320:310 b3"));
  const long gap = static_cast<long>(PressTime(events, 320) - PressTime(events, 300));
  EXPECT_GE(gap, 295);
  EXPECT_LE(gap, 340);

  EXPECT_EQ(Tavilo("play clicks.txt --speed 2"),
            "tavilo: played clicks.txt: 3 lines, 1 pass\nexit=0");
  events = listener.Collect();
  const long fast_gap = static_cast<long>(PressTime(events, 320) - PressTime(events, 300));
  EXPECT_GE(fast_gap, 145);
  EXPECT_LE(fast_gap, 190);

  EXPECT_EQ(Tavilo("play clicks.txt --repeat 2 --speed 10"),
            "tavilo: played clicks.txt: 3 lines, 2 passes\nexit=0");
  EXPECT_EQ(Buttons(listener.Collect()).size(), 8u) << "two passes";

  EXPECT_EQ(Tavilo("play clicks.txt --skip-clicks --speed 10"),
            "tavilo: played clicks.txt: 3 lines, 1 pass\nexit=0");
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre());
}

TEST_F(CommandLineTest, ABadLineFailsWithItsPlaceAndNothingAfterIt) {
  WriteBytes("events.txt", "LCLICK:300:300\r\nPAUSE:0\r\nMOVE:2:3:4\r\nLCLICK:500:500\r\n");
  listener.Collect();
  EXPECT_EQ(Tavilo("play"), "tavilo: events.txt:3: '3:4' is not a valid integer value.\nexit=1");
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("press 300:300 b1", "release 300:300 b1"));
}

TEST_F(CommandLineTest, F6EndsACyclingPlayback) {
  WriteBytes("events.txt", "MOVE:200:200\r\nPAUSE:20\r\nMOVE:210:200\r\n");
  const pid_t pid = StartTavilo({"play", "--cycle"});
  Pause(700);
  Shell("xdotool keydown F6");
  const int status = WaitForExit(pid, 7000);  // at the next pass
  Shell("xdotool keyup F6");
  EXPECT_EQ(status, 0);
}

TEST_F(CommandLineTest, CtrlCDuringADragLeavesNoButtonDown) {
  WriteBytes("drag.txt", "LDOWN:300:300\r\nPAUSE:5000\r\nMOVE:350:300\r\nLUP:400:300\r\n");
  listener.Collect();
  const pid_t pid = StartTavilo({"play", "drag.txt"});
  ASSERT_TRUE(WaitFor([&] {
    for (const std::string& button : Buttons(listener.Collect())) {
      if (button == "press 300:300 b1") return true;
    }
    return false;
  }));
  ::kill(pid, SIGINT);
  EXPECT_EQ(WaitForExit(pid, 3000), 0) << "ends at once, as with F6";
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("release 300:300 b1"));
}

// A quick press, as a person taps a key: held for 100 ms.
void TapKey(const std::string& key) {
  Shell("xdotool keydown " + key + "; sleep 0.1; xdotool keyup " + key);
}

// F6 tapped within a long pause or within the cycle gap ends the run at
// once, as Ctrl+C does, rather than at the next line seconds later.
TEST_F(CommandLineTest, ATapOfF6EndsARunWithinAPauseOrTheGap) {
  WriteBytes("long.txt", "MOVE:200:200\r\nPAUSE:8000\r\nMOVE:210:200\r\n");
  WriteBytes("cycle.txt", "MOVE:200:200\r\nPAUSE:20\r\nMOVE:210:200\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"play", "long.txt"}, {"play", "cycle.txt", "--cycle"}}) {
    SCOPED_TRACE(arguments[1]);
    const pid_t pid = StartTavilo(arguments);
    Pause(700);  // within the pause, or the first gap
    TapKey("F6");
    EXPECT_EQ(WaitForExit(pid, 1000), 0);
  }
}

// F9 tapped while the recording sleeps (the pointer still for over a
// second) ends it at once and saves it; so does the terminal closing.
TEST_F(CommandLineTest, ATapOfF9OrAHangUpEndsARecordingAndSavesIt) {
  Shell("xdotool mousemove 120 130");
  pid_t pid = StartTavilo({"record", "tap.txt"});
  Pause(1800);
  TapKey("F9");
  EXPECT_EQ(WaitForExit(pid, 1000), 0);
  EXPECT_THAT(ReadBytes("tap.txt"), HasSubstr("MOVE:120:130\r\n"));

  pid = StartTavilo({"record", "hangup.txt"});
  Pause(500);
  ::kill(pid, SIGHUP);
  EXPECT_EQ(WaitForExit(pid, 1000), 0);
  EXPECT_THAT(ReadBytes("hangup.txt"), HasSubstr("MOVE:120:130\r\n"));
}

// A place that cannot take the file is refused before anything is
// recorded; a folder that goes away while recording costs the file its
// place, not the recording: it goes to the temporary folder, for its owner
// only.
TEST_F(CommandLineTest, ARecordingIsNeverLost) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Tavilo("record no/such/dir/x.txt --duration 30"),
            "tavilo: Cannot create a file beside no/such/dir/x.txt: No such file or directory\n"
            "exit=1");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
      << "refused before recording for the 30 seconds";

  Shell("mkdir gone");
  const std::string output =
      Tavilo("record gone/x.txt --duration 1", "(sleep 0.3; rm -r gone) & TMPDIR=\"$PWD\"");
  EXPECT_THAT(output, HasSubstr("tavilo: Cannot create a file beside gone/x.txt"));
  EXPECT_THAT(output, HasSubstr("tavilo: the recording is saved in " + folder.Path().string() +
                                "/tavilo-recording-"));
  EXPECT_THAT(output, ::testing::EndsWith(".txt instead\nexit=1"));
  const std::string saved = Shell("ls tavilo-recording-*.txt");
  EXPECT_THAT(ReadBytes(saved), HasSubstr("MOVE:"));
  EXPECT_EQ(Shell("stat -c %a " + saved), "600");
}

// The lines of a file other than pauses.
std::vector<std::string> EventLines(const std::string& file) {
  std::vector<std::string> events;
  for (const std::string& line : CrLfLines(ReadBytes(file))) {
    if (line.rfind("PAUSE:", 0) != 0) events.push_back(line);
  }
  return events;
}

// Typing, scrolling and a side button, recorded in order with --all and a
// stop key of its own, saved for its owner only; then played back.
TEST_F(CommandLineTest, RecordTheWholeDeskThenPlayItBack) {
  Shell("xdotool mousemove 400 300");
  WriteBytes("desk.txt", "MOVE:1:1\r\n");
  Shell("chmod 644 desk.txt");  // replaced, it still becomes its owner's only
  const pid_t pid = StartTavilo({"record", "desk.txt", "--all", "--stop-key", "Pause"});
  Pause(500);
  Shell("xdotool keydown shift keydown h keyup shift keyup h; xdotool key i Return");
  Pause(50);
  Shell("xdotool click 5 click 6; xdotool mousedown 8; sleep 0.05; xdotool mouseup 8");
  Pause(50);
  Shell("xdotool keydown Control_L keydown F9 keyup F9 keyup Control_L");  // not this stop key
  Pause(50);
  Shell("xdotool keydown Control_L");  // held at the end
  TapKey("Pause");
  ASSERT_EQ(WaitForExit(pid, 2000), 0);
  Shell("xdotool keyup Control_L");

  const std::vector<std::string> events = EventLines("desk.txt");
  const std::vector<std::string> expected = {
      "KEYDOWN:Shift_L", "KEYDOWN:h",         "KEYUP:Shift_L",   "KEYUP:h",
      "KEYDOWN:i",       "KEYUP:i",           "KEYDOWN:Return",  "KEYUP:Return",
      "WHEEL:400:300:1", "HWHEEL:400:300:-1", "X1CLICK:400:300", "KEYDOWN:Control_L",
      "KEYDOWN:F9",      "KEYUP:F9",          "KEYUP:Control_L", "KEYDOWN:Control_L",
      "KEYUP:Control_L"};
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "MOVE:400:300");
  EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()), expected);
  EXPECT_EQ(Shell("stat -c %a desk.txt"), "600");

  XInputListener keys(X11TestEnvironment::DisplayName(), true);
  listener.Collect();
  EXPECT_THAT(Tavilo("play desk.txt --skip-moves"),
              ::testing::MatchesRegex("tavilo: played desk.txt: [0-9]+ lines, 1 pass\nexit=0"));
  int presses = 0;
  int releases = 0;
  for (const Event& event : keys.Collect()) {
    presses += event.kind == Event::KeyDown;
    releases += event.kind == Event::KeyUp;
  }
  EXPECT_EQ(presses, 7);
  EXPECT_EQ(releases, 7);
  std::vector<int> buttons;
  for (const Event& event : listener.Collect()) {
    if (event.kind == Event::Press) buttons.push_back(event.button);
  }
  EXPECT_EQ(buttons, (std::vector<int>{5, 6, 8}));
}

// The Ctrl+C that ends a recording from its terminal stays out of the file.
TEST_F(CommandLineTest, TheCtrlCThatEndsARecordingIsNotInIt) {
  const pid_t pid = StartTavilo({"record", "typed.txt", "--keys"});
  Pause(500);
  Shell("xdotool key a");
  Pause(50);
  Shell("xdotool keydown Control_L keydown c");
  Pause(30);
  ::kill(pid, SIGINT);
  ASSERT_EQ(WaitForExit(pid, 2000), 0);
  Shell("xdotool keyup c keyup Control_L");
  const std::vector<std::string> events = EventLines("typed.txt");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()),
            (std::vector<std::string>{"KEYDOWN:a", "KEYUP:a"}));
}

// A still click, a press moved 100 pixels while held and its release; then
// the recording played back.
TEST_F(CommandLineTest, RecordWithDragsThenPlayItBack) {
  Shell("xdotool mousemove 100 100");
  const pid_t pid = StartTavilo({"record", "session.txt", "--drags"});
  Pause(500);
  HoldButton(1);
  Pause(100);
  Shell("xdotool mousemove 200 200");
  Pause(100);
  Shell("xdotool mousedown 1");
  Pause(100);
  for (int x = 220; x <= 300; x += 20) {
    Shell("xdotool mousemove " + std::to_string(x) + " 200");
    Pause(30);
  }
  Pause(100);
  Shell("xdotool mouseup 1");
  Pause(200);
  ::kill(pid, SIGINT);
  ASSERT_EQ(WaitForExit(pid, 3000), 0);

  std::vector<std::string> events;  // the lines other than pauses
  for (const std::string& line : CrLfLines(ReadBytes("session.txt"))) {
    if (line.rfind("PAUSE:", 0) != 0) events.push_back(line);
  }
  EXPECT_THAT(ClickLines(events), ElementsAre("LCLICK:100:100"));
  EXPECT_LT(IndexOf(events, "LCLICK:100:100"), IndexOf(events, "LDOWN:200:200"));
  EXPECT_LT(IndexOf(events, "LDOWN:200:200"), IndexOf(events, "MOVE:300:200"));
  EXPECT_LT(IndexOf(events, "MOVE:300:200"), IndexOf(events, "LUP:300:200"));

  listener.Collect();
  EXPECT_THAT(Tavilo("play session.txt"),
              ::testing::MatchesRegex("tavilo: played session.txt: [0-9]+ lines, 1 pass\nexit=0"));
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("press 100:100 b1", "release 100:100 b1",
                                                       "press 200:200 b1", "release 300:200 b1"));
}

// On a terminal (here a pseudo-terminal from script(1)) record and play
// show one status line, redrawn in place and cleared at the end; through a
// pipe, as in the tests above, they print nothing.
TEST_F(CommandLineTest, AStatusLineOnATerminal) {
  const std::string recorded = Shell(std::string("script -qec '") + TAVILO_BINARY +
                                     " record status.txt --duration 0.5' /dev/null");
  EXPECT_THAT(recorded, HasSubstr("\rrecording 0."));
  EXPECT_THAT(recorded, HasSubstr("lines; hold F9 to stop\x1b[K"));
  EXPECT_THAT(recorded,
              ::testing::MatchesRegex(
                  ".*\r\x1b\\[Ktavilo: saved status.txt: [0-9]+ lines, [0-9.]+ s recorded\r?\n?"));
  WriteBytes("slow.txt", "MOVE:300:300\r\nPAUSE:290\r\nMOVE:310:300\r\n");
  const std::string played =
      Shell(std::string("script -qec '") + TAVILO_BINARY + " play slow.txt' /dev/null");
  EXPECT_THAT(played, HasSubstr("pass 1, line 1 of 3, 0.3 s left in the pass; hold F6 to stop"));
  EXPECT_THAT(played, ::testing::EndsWith("\r\x1b[Ktavilo: played slow.txt: 3 lines, 1 pass\r"));
}

class CommandLineWithoutDisplayTest : public ::testing::Test {
 protected:
  static std::string Run(const std::string& arguments) {
    return Tavilo(arguments, "env -u DISPLAY");
  }
  TempFolder folder;
};

TEST_F(CommandLineWithoutDisplayTest, HelpVersionAndUsageErrors) {
  EXPECT_THAT(Run("--help"), HasSubstr("play"));
  EXPECT_THAT(Run("--help"), HasSubstr("exit=0"));
  EXPECT_THAT(Run("play --help"), HasSubstr("--speed"));
  EXPECT_EQ(Run("--version"), std::string(TAVILO_VERSION) + "\nexit=0");
  EXPECT_EQ(Run("frob"), "tavilo: unknown command 'frob'\nRun 'tavilo --help' for usage.\nexit=2");
  EXPECT_THAT(Run("play --speed 0"), HasSubstr("exit=2"));
  EXPECT_THAT(Run("play --repeat 2 --cycle"), HasSubstr("exit=2"));
  EXPECT_THAT(Run("record --frob"), HasSubstr("exit=2"));
  EXPECT_THAT(Run("play"), HasSubstr("tavilo: Cannot"));  // no events.txt here
  WriteBytes("events.txt", "MOVE:1:1\r\n");
  EXPECT_THAT(Run("play"),
              HasSubstr("tavilo: play needs the desktop: cannot open the X11 display"));
  EXPECT_THAT(Run("play"), HasSubstr("exit=1"));
  // In a Wayland session one warning line comes first; info says nothing.
  EXPECT_THAT(Tavilo("play", "env -u DISPLAY WAYLAND_DISPLAY=wayland-0"),
              HasSubstr("tavilo: warning: this is a Wayland session"));
  EXPECT_THAT(Tavilo("play", "env -u DISPLAY -u WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland"),
              HasSubstr("tavilo: warning: this is a Wayland session"));
  EXPECT_THAT(Tavilo("info", "env -u DISPLAY WAYLAND_DISPLAY=wayland-0"),
              Not(HasSubstr("Wayland")));
}

// `tavilo` with a command loads no toolkit; with none it starts the window
// program beside it, or says where it looked.
TEST_F(CommandLineWithoutDisplayTest, TheCommandLineIsToolkitFreeAndFindsTheWindow) {
  EXPECT_THAT(Shell(std::string("ldd ") + TAVILO_BINARY), Not(HasSubstr("libQt")));
  std::filesystem::copy_file(TAVILO_BINARY, "tavilo");
  const std::string alone = Shell("env -u DISPLAY ./tavilo 2>&1; echo \"exit=$?\"");
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(alone, "tavilo: the window is not installed (looked for " + here +
                       "/tavilo-window and " + here +
                       "/../libexec/tavilo/tavilo-window); give a command (tavilo --help)\nexit=1");
  // Found beside it, it runs in its place and its exit status comes back.
  WriteBytes("tavilo-window", "#!/bin/sh\necho \"window, $# arguments\"; exit 7\n");
  Shell("chmod +x tavilo-window");
  EXPECT_EQ(Shell("./tavilo; echo \"exit=$?\""), "window, 0 arguments\nexit=7");
}

TEST_F(CommandLineWithoutDisplayTest, InfoDescribesAFileAndFailsOnABadLine) {
  WriteBytes("events.txt",
             "\xEF\xBB\xBFMOVE:100:200\r\nPAUSE:25\r\nLDOWN:105:180\r\nPAUSE:0\r\nMOVE:320:240\r\n"
             "PAUSE:20\r\nLUP:320:240\r\nRCLICK:90:250\r\n\r\n");
  EXPECT_EQ(Run("info"),
            "file: events.txt\nencoding: UTF-8\nlines: 9\n  MOVE: 2\n  PAUSE: 3\n  RCLICK: 1\n"
            "  LDOWN: 1\n  LUP: 1\n  without a keyword: 1\nplayback time: 75 ms\n"
            "positions: 90:180 to 320:250\nexit=0");
  WriteBytes("bad.txt", "MOVE:1:1\r\nPAUSE:x\r\n");
  EXPECT_EQ(Run("info bad.txt"), "tavilo: bad.txt:2: 'x' is not a valid integer value.\nexit=1");
  WriteBytes("desk.txt",
             "KEYDOWN:Pause\r\nPAUSE:20\r\nkeyup:PAUSE\r\nWHEEL:5:6:3\r\nHWHEEL:7:8:-1\r\n"
             "X1CLICK:9:9\r\nX2DOWN:1:1\r\nX2UP:2:2\r\n");
  EXPECT_EQ(Run("info desk.txt"),
            "file: desk.txt\nencoding: ANSI (Windows-1252, no byte-order mark)\nlines: 8\n"
            "  PAUSE: 1\n  KEYDOWN: 1\n  KEYUP: 1\n  WHEEL: 1\n  HWHEEL: 1\n  X1CLICK: 1\n"
            "  X2DOWN: 1\n  X2UP: 1\nplayback time: 30 ms\npositions: 1:1 to 9:9\nexit=0")
      << "a key named Pause is no pause";
  WriteBytes("badkey.txt", "MOVE:1:1\r\nKEYDOWN:no_such_key\r\n");
  EXPECT_EQ(Run("info badkey.txt"),
            "tavilo: badkey.txt:2: 'no_such_key' is not the name of a key.\nexit=1");
  EXPECT_THAT(Run("info missing.txt"), HasSubstr("missing.txt: No such file or directory\nexit=1"));
}

// A picture rendered to pixels (librsvg, white background), as text rows
// of "R G B" read through netpbm.
class RenderedPicture {
 public:
  explicit RenderedPicture(const std::string& svg_file) {
    const std::string ppm =
        Shell("rsvg-convert -b white " + svg_file + " | pngtopnm -plain | tr -s ' \\n' ' '");
    std::istringstream in(ppm);
    std::string magic;
    int max = 0;
    in >> magic >> width_ >> height_ >> max;
    pixels_.resize(static_cast<size_t>(width_) * height_ * 3);
    for (int& value : pixels_) in >> value;
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether anything is drawn at x:y (or within a pixel of it).
  bool Covered(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const size_t at = (static_cast<size_t>(y + dy) * width_ + (x + dx)) * 3;
        if (pixels_[at] + pixels_[at + 1] + pixels_[at + 2] < 3 * 230) return true;
      }
    }
    return false;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<int> pixels_;
};

// A small recording drawn and rendered: the path, a click and a drag cover
// their places, an empty place stays empty, and the picture is in screen
// coordinates, the smallest 16:9 or 4:3 area from 0:0 holding every place.
TEST_F(CommandLineWithoutDisplayTest, ShowDrawsTheRecordingInScreenCoordinates) {
  WriteBytes("small.txt",
             "MOVE:40:200\r\nPAUSE:0\r\nMOVE:200:200\r\nPAUSE:1500\r\nLCLICK:300:60\r\n"
             "LDOWN:100:260\r\nPAUSE:10\r\nMOVE:380:260\r\nLUP:380:260\r\nWHEEL:390:290:2\r\n"
             "KEYDOWN:Shift_L\r\nKEYDOWN:h\r\nKEYUP:h\r\nKEYUP:Shift_L\r\nKEYDOWN:i\r\n"
             "KEYUP:i\r\nKEYDOWN:Return\r\nKEYUP:Return\r\n");
  EXPECT_EQ(Run("show small.txt"), "small.svg\nexit=0");
  const std::string svg = ReadBytes("small.svg");
  EXPECT_THAT(svg, HasSubstr("viewBox=\"0 0 392 294\"")) << "4:3 holding 390:290";
  EXPECT_THAT(svg, HasSubstr(">Hi\u23CE</text>"));
  const RenderedPicture picture("small.svg");
  ASSERT_EQ(picture.Width(), 392);
  ASSERT_EQ(picture.Height(), 294);
  EXPECT_TRUE(picture.Covered(120, 200)) << "the path";
  EXPECT_TRUE(picture.Covered(300, 60)) << "the click";
  EXPECT_TRUE(picture.Covered(240, 260)) << "the drag";
  EXPECT_FALSE(picture.Covered(340, 150)) << "nothing there";

  EXPECT_EQ(Run("show small.txt -o other.svg"), "other.svg\nexit=0");
  WriteBytes("bad.txt", "MOVE:1:1\r\nKEYDOWN:no_such_key\r\n");
  EXPECT_EQ(Run("show bad.txt"),
            "tavilo: bad.txt:2: 'no_such_key' is not the name of a key.\nexit=1");
  EXPECT_THAT(Run("show small.txt -o small.txt"), HasSubstr("would replace the recording"));
}

// A recording's windows: info counts the lines made in each, show outlines
// each at its place, a screen left of the main one included.
TEST_F(CommandLineWithoutDisplayTest, InfoAndShowTellTheWindowsOfARecording) {
  WriteBytes("windows.txt",
             "MOVE:10:10\r\nWINDOW:-1920:100:800:600:Gedit:notes & MOVE:1:1\r\nPAUSE:0\r\n"
             "LCLICK:-1500:300\r\nWINDOW:200:150:300:200:Zenity:Ask\r\nPAUSE:0\r\n"
             "LCLICK:300:300\r\nWINDOW:-1920:100:800:600:Gedit:notes & MOVE:1:1\r\n"
             "KEYDOWN:a\r\nKEYUP:a\r\n");
  EXPECT_THAT(Run("info windows.txt"),
              HasSubstr("  MOVE: 1\n  PAUSE: 2\n  LCLICK: 2\n  KEYDOWN: 1\n  KEYUP: 1\n"
                        "  WINDOW: 3\nplayback time: 20 ms\npositions: -1500:10 to 300:300\n"
                        "windows: 2\n  \"notes & MOVE:1:1\" (Gedit): 4 lines\n"
                        "  \"Ask\" (Zenity): 2 lines\nexit=0"));
  EXPECT_EQ(Run("show windows.txt"), "windows.svg\nexit=0");
  const std::string svg = ReadBytes("windows.svg");
  EXPECT_THAT(svg, HasSubstr("viewBox=\"-1920 0 "));
  EXPECT_THAT(svg, HasSubstr("<rect x=\"-1920\" y=\"100\" width=\"800\" height=\"600\"/>"));
  EXPECT_THAT(svg, HasSubstr(">notes &amp; MOVE:1:1 (Gedit)</text>"));
  EXPECT_THAT(svg, HasSubstr(">Ask (Zenity)</text>"));
  const RenderedPicture picture("windows.svg");
  EXPECT_TRUE(picture.Covered(1920 - 1500, 300)) << "the click left of the main screen";
  EXPECT_TRUE(picture.Covered(0, 400)) << "its window's left edge";
  EXPECT_FALSE(picture.Covered(200, 400)) << "inside the window: nothing";

  // The bare desktop is counted apart and has no outline.
  WriteBytes("bare.txt",
             "WINDOW:200:150:300:200:Zenity:Ask\r\nLCLICK:300:300\r\nWINDOW:NONE\r\n"
             "LCLICK:900:700\r\nLCLICK:910:700\r\n");
  EXPECT_THAT(Run("info bare.txt"), HasSubstr("windows: 1\n  \"Ask\" (Zenity): 1 line\n"
                                              "in no window (the bare desktop): 2 lines\nexit=0"));
  EXPECT_EQ(Run("show bare.txt"), "bare.svg\nexit=0");
  const std::string bare = ReadBytes("bare.svg");
  EXPECT_THAT(bare, HasSubstr(">Ask (Zenity)</text>"));
  EXPECT_THAT(bare, Not(HasSubstr("NONE")));
}

// Every fuzz corpus file that info accepts draws a picture that is
// well-formed XML.
TEST_F(CommandLineWithoutDisplayTest, ShowWritesWellFormedXmlForEveryAcceptedFile) {
  int drawn = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVILO_FUZZ_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().string();
    if (Run("info '" + file + "' >/dev/null").find("exit=0") == std::string::npos) continue;
    SCOPED_TRACE(file);
    EXPECT_THAT(Run("show '" + file + "' -o picture.svg"), HasSubstr("exit=0"));
    EXPECT_EQ(Shell("xmllint --noout picture.svg 2>&1; echo $?"), "0");
    ++drawn;
  }
  EXPECT_GT(drawn, 3);
}

// With a display open, the picture is the screen's size.
TEST_F(CommandLineTest, ShowTakesTheScreensSize) {
  WriteBytes("small.txt", "MOVE:40:200\r\n");
  EXPECT_EQ(Tavilo("show small.txt"), "small.svg\nexit=0");
  const std::string size =
      Shell("xdpyinfo | sed -n 's/ *dimensions: *\\([0-9]*\\)x\\([0-9]*\\) .*/\\1 \\2/p'");
  EXPECT_THAT(ReadBytes("small.svg"), HasSubstr("viewBox=\"0 0 " + size + "\""));
}

}  // namespace
}  // namespace tavilo

namespace tavilo {
namespace {

// Faults found from outside, each as a user meets it.

// Quick clicks of different buttons are each recorded, in order.
TEST_F(CommandLineTest, EveryClickOfEveryButtonIsRecorded) {
  Shell("xdotool mousemove 150 160");
  const pid_t pid = StartTavilo({"record", "buttons.txt"});
  Pause(400);
  for (const char* button : {"3", "1", "1", "3", "2", "1"}) {
    Shell(std::string("xdotool mousedown ") + button + "; sleep 0.12; xdotool mouseup " + button +
          "; sleep 0.12");
  }
  TapKey("F9");
  ASSERT_EQ(WaitForExit(pid, 2000), 0);
  std::vector<std::string> clicks;
  for (const std::string& line : EventLines("buttons.txt")) {
    if (line.find("CLICK") != std::string::npos) clicks.push_back(line);
  }
  EXPECT_THAT(clicks, ElementsAre("RCLICK:150:160", "LCLICK:150:160", "LCLICK:150:160",
                                  "RCLICK:150:160", "MCLICK:150:160", "LCLICK:150:160"));
}

// The stop key typed by the recording is the recording's, not the user's;
// the user's own ends a run early, and the run says where.
TEST_F(CommandLineTest, ARunEndsOnlyOnTheUsersStopAndSaysWhere) {
  WriteBytes("types-f6.txt", "KEYDOWN:F6\r\nPAUSE:300\r\nKEYUP:F6\r\nMOVE:33:44\r\n");
  EXPECT_EQ(Tavilo("play types-f6.txt"),
            "tavilo: types-f6.txt types the stop key F6 itself; its own presses do not stop the "
            "playback\ntavilo: played types-f6.txt: 4 lines, 1 pass\nexit=0");
  EXPECT_EQ(Shell("xdotool getmouselocation --shell | head -2 | tr '\\n' ' '"), "X=33 Y=44");

  WriteBytes("long.txt", "MOVE:200:200\r\nPAUSE:8000\r\nMOVE:210:200\r\n");
  const std::string output = Tavilo("play long.txt", "(sleep 0.7; xdotool key F6) & ");
  EXPECT_EQ(output, "tavilo: stopped at line 2 of 3 (F6)\nexit=0");
}

// --for starts passes while its time lasts and lets the last one finish; a
// seed is said so that the run can be made again.
TEST_F(CommandLineTest, ForAWhileWithVariedPauses) {
  WriteBytes("short.txt", "MOVE:200:200\r\nPAUSE:290\r\nMOVE:210:200\r\n");
  const std::string output = Tavilo("play short.txt --for 1s --jitter 20 --seed 77");
  EXPECT_THAT(output, ::testing::StartsWith("tavilo: pauses vary by up to 20 %, seed 77\n"));
  EXPECT_THAT(output, ::testing::MatchesRegex(".*played short.txt: 3 lines, [3-5] passes\nexit=0"));
  EXPECT_THAT(Tavilo("play short.txt --jitter 20"),
              ::testing::MatchesRegex("tavilo: pauses vary by up to 20 %, seed [0-9]+\n.*"));
}

// A file with nothing to play plays no passes, whatever the pass options.
// Passes that wait nowhere still end on F6 or a signal at their boundary,
// and no gap is waited once the time of --for is up.
TEST_F(CommandLineTest, PassesEndOnAStopAndOnTime) {
  WriteBytes("empty.txt", "");
  WriteBytes("words.txt", "no keyword here\r\n");
  for (const char* arguments :
       {"empty.txt --cycle --gap 0", "empty.txt --for 3s", "words.txt --repeat 5"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Tavilo(std::string("play ") + arguments),
              "tavilo: nothing to play in " + std::string(arguments).substr(0, 9) + "\nexit=0");
  }

  WriteBytes("instant.txt", "MOVE:200:200\r\n");
  const struct {
    const char* how;
    std::function<void(pid_t)> stop;
  } stops[] = {
      {"SIGINT", [](pid_t pid) { ::kill(pid, SIGINT); }},
      {"SIGTERM", [](pid_t pid) { ::kill(pid, SIGTERM); }},
      {"SIGHUP", [](pid_t pid) { ::kill(pid, SIGHUP); }},
      {"F6", [](pid_t) { TapKey("F6"); }},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.how);
    const pid_t pid = StartTavilo({"play", "instant.txt", "--cycle", "--gap", "0"});
    Pause(500);
    stop.stop(pid);
    EXPECT_EQ(WaitForExit(pid, 1500), 0);
  }

  WriteBytes("short.txt", "MOVE:200:200\r\nPAUSE:290\r\nMOVE:210:200\r\n");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Tavilo("play short.txt --for 1s --gap 6"),
            "tavilo: played short.txt: 3 lines, 1 pass\nexit=0");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

// A stream plays as it comes, once, in bounded memory; passes would need it
// again.
TEST_F(CommandLineTest, AStreamPlaysAsItComesInBoundedMemory) {
  const pid_t pid =
      static_cast<pid_t>(std::stol(Shell("yes MOVE:1:1 | " + std::string(TAVILO_BINARY) +
                                         " play - >/dev/null 2>stream.log & echo $!")));
  Pause(3000);
  const std::string status = ReadBytes("/proc/" + std::to_string(pid) + "/status");
  const size_t peak = status.find("VmHWM:");
  ASSERT_NE(peak, std::string::npos);
  EXPECT_LT(std::stol(status.substr(peak + 6)), 300L * 1024) << "kB at most, after 3 s";
  ::kill(pid, SIGINT);
  // Not this test's child: gone once /proc shows it no more, or as a zombie.
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
        const size_t state = stat.rfind(") ");
        return state == std::string::npos || stat[state + 2] == 'Z';
      },
      10000));
  EXPECT_THAT(ReadBytes("stream.log"),
              ::testing::MatchesRegex("tavilo: stopped at line [0-9]+ \\(Ctrl\\+C\\)\n"));

  listener.Collect();
  EXPECT_EQ(Shell("printf 'MOVE:5:5\\r\\nLCLICK:300:300\\r\\nMOVE:x\\r\\n' | " +
                  std::string(TAVILO_BINARY) + " play - 2>&1; echo exit=$?"),
            "tavilo: -:3: '' is not a valid integer value.\nexit=1");
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("press 300:300 b1", "release 300:300 b1"));
  EXPECT_EQ(Shell("printf '' | " + std::string(TAVILO_BINARY) + " play - 2>&1; echo exit=$?"),
            "tavilo: nothing to play in -\nexit=0");
  Shell("mkfifo pipe.txt");
  for (const char* passes : {"--repeat 2", "--cycle", "--for 1m"}) {
    EXPECT_THAT(Tavilo(std::string("play pipe.txt ") + passes),
                HasSubstr(" plays the recording again, and pipe.txt is read once, as it comes; "
                          "give a file\nRun 'tavilo --help' for usage.\nexit=2"));
  }
}

// Waits beyond 2^32 ms last as long as they say, also scaled by --speed,
// until a stop; a number in any base but ten is no number of seconds.
TEST_F(CommandLineTest, LongWaitsDoNotWrapAround) {
  WriteBytes("short.txt", "MOVE:200:200\r\n");
  WriteBytes("long.txt", "MOVE:200:200\r\nPAUSE:429496720\r\nMOVE:210:200\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"play", "short.txt", "--repeat", "2", "--gap", "4294967.3"},
        {"play", "long.txt", "--speed", "0.1"}}) {
    SCOPED_TRACE(arguments[1]);
    const pid_t pid = StartTavilo(arguments);
    Pause(1000);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "still waiting";
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(pid, 1500), 0);
  }
}

// A place beyond the screen is held to its edge; X would wrap it.
TEST_F(CommandLineTest, PlacesBeyondTheScreenStayAtItsEdge) {
  const std::string size = Shell("xdotool getdisplaygeometry");
  const std::string width = size.substr(0, size.find(' '));
  WriteBytes("far.txt", "MOVE:40000:100\r\n");
  Tavilo("play far.txt");
  EXPECT_EQ(Shell("xdotool getmouselocation --shell | head -1"),
            "X=" + std::to_string(std::stoi(width) - 1));
  WriteBytes("far.txt", "MOVE:-40000:100\r\n");
  Tavilo("play far.txt");
  EXPECT_EQ(Shell("xdotool getmouselocation --shell | head -1"), "X=0");
}

// The longest duration the parser takes works, and F9 still ends it.
TEST_F(CommandLineTest, AnyAcceptedDurationWorksAndF9EndsIt) {
  Shell("xdotool mousemove 120 130");
  const pid_t pid = StartTavilo({"record", "long.txt", "--duration", "9000000000"});
  Pause(500);
  TapKey("F9");
  EXPECT_EQ(WaitForExit(pid, 2000), 0);
  EXPECT_THAT(ReadBytes("long.txt"), HasSubstr("MOVE:120:130\r\n"));
}

// Recording over a file keeps it as private as it was; a second recording
// into a file being recorded is refused at once.
TEST_F(CommandLineTest, RecordingOverAFileNeitherWidensItNorRaces) {
  WriteBytes("private.txt", "MOVE:1:1\r\n");
  Shell("chmod 600 private.txt");
  EXPECT_THAT(Tavilo("record private.txt --duration 0.3"), HasSubstr("exit=0"));
  EXPECT_EQ(Shell("stat -c %a private.txt"), "600");

  const pid_t first = StartTavilo({"record", "shared.txt", "--duration", "3"});
  Pause(400);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Tavilo("record ./shared.txt --duration 3"),
            "tavilo: ./shared.txt is being recorded by another tavilo; give another file\nexit=1");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_EQ(WaitForExit(first, 6000), 0);
}

// Without a runtime folder, claims on files being recorded are kept in a
// folder of the user's alone, and none is left behind. A folder of that
// name that someone else could write in is not trusted: recording goes on.
TEST_F(CommandLineTest, RecordingClaimsStayPrivateAndLeaveNothing) {
  const std::string uid = std::to_string(::getuid());
  const auto in = [&](const std::string& temporary) {
    Shell("mkdir -p " + temporary);
    return "env -u XDG_RUNTIME_DIR TMPDIR=" + folder.Path().string() + "/" + temporary;
  };
  std::string first;
  std::thread recording([&] { first = Tavilo("record shared.txt --duration 1.5", in("tmp")); });
  Pause(500);
  EXPECT_EQ(Tavilo("record ./shared.txt --duration 1", in("tmp")),
            "tavilo: ./shared.txt is being recorded by another tavilo; give another file\nexit=1");
  recording.join();
  EXPECT_THAT(first, HasSubstr("exit=0"));
  EXPECT_EQ(Shell("stat -c %a tmp/tavilo-" + uid), "700");
  EXPECT_EQ(Shell("ls -A tmp/tavilo-" + uid), "") << "no claim left";

  std::vector<std::string> untrusted = {"chmod 777 open/tavilo-" + uid};
  if (::getuid() == 0) untrusted.push_back("chown nobody other/tavilo-" + uid);
  for (const std::string& make : untrusted) {
    SCOPED_TRACE(make);
    const std::string temporary =
        make.substr(make.rfind(' ') + 1, make.find('/') - make.rfind(' ') - 1);
    Shell("mkdir -p " + temporary + "/tavilo-" + uid + " && chmod 700 " + temporary + "/tavilo-" +
          uid);
    Shell(make);
    const std::string output = Tavilo("record mine.txt --duration 0.3", in(temporary));
    EXPECT_THAT(output, HasSubstr("tavilo-" + uid +
                                  " is not a folder of yours alone; a second "
                                  "recording into this file is not refused\n"));
    EXPECT_THAT(output, HasSubstr("tavilo: saved mine.txt"));
  }
}

// The recording is saved when its X server goes away.
TEST_F(CommandLineTest, ARecordingSurvivesTheXServerGoingAway) {
  auto server = std::make_unique<XvfbServer>();
  const std::string display = server->DisplayName();
  std::string output;
  std::thread recording([&] { output = Tavilo("record gone.txt --all", "DISPLAY=" + display); });
  Pause(800);
  server.reset();
  recording.join();
  EXPECT_THAT(output, HasSubstr("tavilo: the connection to the X11 display is broken\n"));
  EXPECT_THAT(output, HasSubstr("tavilo: saved gone.txt: "));
  EXPECT_THAT(output, ::testing::EndsWith("exit=1"));
  EXPECT_THAT(ReadBytes("gone.txt"), HasSubstr("MOVE:"));
}

TEST_F(CommandLineWithoutDisplayTest, UsageErrorsNameTheBadWord) {
  EXPECT_EQ(Run("--bogus"),
            "tavilo: unknown option '--bogus'\nRun 'tavilo --help' for usage.\nexit=2");
  EXPECT_EQ(Run("play --repeat 0"),
            "tavilo: --repeat: '0' is not a number of passes (1, 2, 3, ...)\n"
            "Run 'tavilo --help' for usage.\nexit=2");
  for (const char* speed : {"nan", "inf", "0"}) {
    EXPECT_EQ(Run(std::string("play --speed ") + speed),
              std::string("tavilo: --speed: '") + speed +
                  "' is not a speed from 0.1 to 100\nRun 'tavilo --help' for usage.\nexit=2");
  }
  EXPECT_THAT(Run("record --duration 9300000000"),
              HasSubstr("tavilo: --duration: '9300000000' is not a number of seconds"));
  EXPECT_THAT(Run("record --duration 9300000000"), ::testing::EndsWith("exit=2"));
  EXPECT_THAT(Run("info ''"), ::testing::StartsWith("tavilo: FILE: an empty file name\n"));
  EXPECT_THAT(Run("show x.txt -o ''"), ::testing::EndsWith("exit=2"));
}

TEST_F(CommandLineWithoutDisplayTest, PassesAndJitterUsageErrorsNameTheBadWord) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"play --for 5x", "tavilo: --for: '5x' is not a duration like 90s, 15m or 2h"},
      {"play --for 0s", "tavilo: --for: '0s' is not a duration like 90s, 15m or 2h"},
      {"play --gap -1", "tavilo: --gap: '-1' is not a number of seconds from 0 up to"},
      {"play --jitter 0", "tavilo: --jitter: '0' is not a percentage above 0 and up to 100"},
      {"play --jitter 101", "tavilo: --jitter: '101' is not a percentage above 0 and up to 100"},
      {"play --jitter 5 --seed -1", "tavilo: --seed: '-1' is not a seed"},
      {"play --seed 5", "--seed requires --jitter"},
      {"play --for 1h --repeat 2", "excludes"},
      {"play --window-timeout x", "tavilo: --window-timeout: 'x' is not a number of seconds"},
      {"play --for 0x10", "tavilo: --for: '0x10' is not a duration like 90s, 15m or 2h"},
      {"play --window-timeout 0x5", "tavilo: --window-timeout: '0x5' is not a number of seconds"},
      {"play --gap ' 5'", "tavilo: --gap: ' 5' is not a number of seconds"},
      {"play --gap 1e300", "tavilo: --gap: '1e300' is not a number of seconds from 0 up to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string output = Run(c.arguments);
    EXPECT_THAT(output, HasSubstr(c.message));
    EXPECT_THAT(output, ::testing::EndsWith("exit=2"));
  }
}

// The picture of a key recording is as private as the recording; an output
// that is the recording itself is refused however it is named; links are
// written through and special files written straight.
TEST_F(CommandLineWithoutDisplayTest, ShowWritesItsPictureSafely) {
  WriteBytes("keys.txt", "MOVE:10:10\r\nKEYDOWN:h\r\nKEYUP:h\r\n");
  Shell("chmod 600 keys.txt");
  EXPECT_EQ(Run("show keys.txt"), "keys.svg\nexit=0");
  EXPECT_EQ(Shell("stat -c %a keys.svg"), "600");

  Shell("ln -s keys.txt link.txt; ln keys.txt hard.txt; mkdir sub");
  for (const std::string& same :
       {std::string("./keys.txt"), folder.Path().string() + "/keys.txt", std::string("link.txt"),
        std::string("hard.txt"), std::string("sub/../keys.txt")}) {
    EXPECT_THAT(Run("show keys.txt -o " + same), HasSubstr("would replace the recording itself"))
        << same;
  }
  EXPECT_EQ(ReadBytes("keys.txt"), "MOVE:10:10\r\nKEYDOWN:h\r\nKEYUP:h\r\n");

  Shell("touch target.svg; ln -s target.svg picture.svg");
  EXPECT_EQ(Run("show keys.txt -o picture.svg"), "picture.svg\nexit=0");
  EXPECT_EQ(Shell("test -L picture.svg && echo link"), "link");
  EXPECT_THAT(ReadBytes("target.svg"), HasSubstr("<svg"));

  EXPECT_THAT(Run("show keys.txt -o - | head -c 5"), ::testing::StartsWith("<?xml"));
  Shell("mkfifo pipe.svg");
  EXPECT_THAT(Shell("(cat pipe.svg > from-pipe.svg &) ; " + std::string(TAVILO_BINARY) +
                    " show keys.txt -o pipe.svg; sleep 0.2; head -c 5 from-pipe.svg"),
              HasSubstr("<?xml"));
  EXPECT_EQ(Shell("test -p pipe.svg && echo fifo"), "fifo");

  EXPECT_THAT(Run("show - < keys.txt | head -c 5"), ::testing::StartsWith("<?xml"));
  EXPECT_FALSE(std::filesystem::exists("-.svg"));
  EXPECT_EQ(Run("show keys.txt -o ."),
            "tavilo: . is a folder; give the picture's file name with "
            "-o\nexit=1");

  const std::string long_name(250, 'n');
  WriteBytes(long_name, "MOVE:10:10\r\n");
  EXPECT_EQ(Run("show " + long_name + " -o " + long_name + ".x"), long_name + ".x\nexit=0");
}

// Names, titles and lines from a file reach the terminal with their control
// characters shown, not obeyed: no cleared screen, no new window title.
TEST_F(CommandLineWithoutDisplayTest, TerminalEscapesAreShownNotObeyed) {
  WriteBytes("windows.txt",
             "\xef\xbb\xbfWINDOW:1:2:3:4:C\x1b[2J:T\x1b]0;owned\x07\xc2\x9b\r\nLCLICK:5:5\r\n");
  const std::string info = Run("info windows.txt");
  EXPECT_THAT(info, HasSubstr("\"T\\x1b]0;owned\\x07\\u009b\" (C\\x1b[2J): 1 line\n"));
  WriteBytes("keys.txt", "KEYDOWN:\x1b[2J\r\n");
  const std::string key = Run("info keys.txt");
  EXPECT_EQ(key, "tavilo: keys.txt:1: '\\x1b[2J' is not the name of a key.\nexit=1");
  WriteBytes("\x1b[2J.txt", "MOVE:1:1\r\n");
  EXPECT_THAT(Run("info \"$(printf '\\033[2J.txt')\""), HasSubstr("file: \\x1b[2J.txt\n"));
}

// A file is read whole or refused, named; pipes and devices are streams.
TEST_F(CommandLineWithoutDisplayTest, FilesAreReadWholeOrRefusedByName) {
  WriteBytes("nul.txt", std::string("MOVE:1:2\r\nPAU\0SE:5\r\nMOVE:3:4\r\n", 29));
  EXPECT_EQ(Run("info nul.txt"),
            "tavilo: nul.txt: The file holds a NUL byte (at byte 13): it is not a text file.\n"
            "exit=1");
  WriteBytes("bad-utf8.txt", "\xEF\xBB\xBFMOVE:1:2\xC0\xAF");
  EXPECT_EQ(Run("info bad-utf8.txt"), "tavilo: bad-utf8.txt: The file is not valid UTF-8.\nexit=1");
  WriteBytes("utf16.txt", std::string("M\0O\0V\0E\0:\0"
                                      "1\0:\0"
                                      "2\0\r\0\n\0",
                                      20));
  EXPECT_THAT(Run("info utf16.txt"), HasSubstr("encoding: UTF-16 LE\nlines: 1\n  MOVE: 1\n"));

  EXPECT_THAT(Run("info - < utf16.txt"), HasSubstr("lines: 1\n  MOVE: 1\n"));
  EXPECT_THAT(Run("info /dev/null"), HasSubstr("lines: 0\n"));
  Shell("mkfifo fifo.txt");
  EXPECT_THAT(Shell("(printf 'MOVE:5:6\\r\\n' > fifo.txt &); " + std::string(TAVILO_BINARY) +
                    " info fifo.txt"),
              HasSubstr("lines: 1\n  MOVE: 1\n"));
  Shell("mkdir folder.txt");
  EXPECT_EQ(Run("info folder.txt"), "tavilo: Cannot read folder.txt: Is a directory\nexit=1");

  // Counted as playback reads it: a pause in lower case never waits.
  WriteBytes("lower.txt", "pause:2000\r\nPAUSE:40\r\n");
  EXPECT_THAT(Run("info lower.txt"),
              HasSubstr("lines: 2\n  PAUSE: 1\n  without a keyword: 1\nplayback time: 50 ms\n"));
}

// info and show read a file as a stream: a file far larger than the memory
// they may take is described and drawn; running out of memory is a
// message, not an abort.
TEST_F(CommandLineWithoutDisplayTest, InfoStreamsAndOutOfMemoryIsAMessage) {
  if (std::getenv("ASAN_OPTIONS") != nullptr) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit gives";
  }
  Shell("yes 'MOVE:1:2' | head -n 12000000 > big.txt");  // 120 MB
  const std::string limited = "ulimit -v 300000; " + std::string(TAVILO_BINARY);
  EXPECT_THAT(Shell(limited + " info big.txt"), HasSubstr("lines: 12000000\n  MOVE: 12000000\n"));
  EXPECT_EQ(Shell(limited + " show big.txt -o big.svg 2>&1; echo \"exit=$?\""), "big.svg\nexit=0");
  // play loads the whole list before it looks for a display.
  EXPECT_EQ(Shell(limited + " play big.txt 2>&1; echo \"exit=$?\""),
            "tavilo: out of memory\nexit=1");
}

// The picture stays readable whatever the recording: room for the legend
// without places, a long pause's ring inside the picture with its time,
// marks at the edge whole, the legend over no mark, counts in agreement.
TEST_F(CommandLineWithoutDisplayTest, ThePictureStaysReadable) {
  const auto picture = [](const std::string& lines) {
    WriteBytes("p.txt", lines);
    return Run("show p.txt -o -");
  };
  const auto number_after = [](const std::string& svg, const std::string& key) {
    const size_t at = svg.find(key);
    return at == std::string::npos ? -1.0 : std::stod(svg.substr(at + key.size()));
  };

  for (const std::string& lines : {std::string(), std::string("KEYDOWN:h\r\nKEYUP:h\r\n")}) {
    const std::string svg = picture(lines);
    EXPECT_THAT(svg, HasSubstr("viewBox=\"0 0 320 180\""));
    EXPECT_LE(number_after(svg, "<rect x=\"") + 260, 320) << "the legend fits";
  }

  const std::string day = picture("MOVE:100:100\r\nPAUSE:86400000\r\nMOVE:200:150\r\n");
  EXPECT_LE(number_after(day, "<circle cx=\"100\" cy=\"100\" r=\""), 45);
  EXPECT_THAT(day, HasSubstr(">24 h</text>"));

  const std::string edge = picture("LCLICK:0:0\r\nPAUSE:0\r\nLCLICK:5:7\r\n");
  EXPECT_THAT(edge, HasSubstr("<circle cx=\"8.4\" cy=\"8.4\" r=\"6\""));
  EXPECT_THAT(edge, HasSubstr(">2 places, 2 clicks, 0 drags, 0 wheel marks<"));
  EXPECT_THAT(edge, HasSubstr(">0 key lines, 0 pauses of 1 s or more<"));
  EXPECT_THAT(picture("LDOWN:10:10\r\nLUP:90:10\r\nPAUSE:1500\r\n"),
              HasSubstr(">2 places, 0 clicks, 1 drag, 0 wheel marks<"));

  // Drawn as the lines say: a press and its release are a drag wherever they
  // land, and only the key lines the file holds are counted.
  const std::string said = picture("LDOWN:50:50\r\nLUP:50:50\r\nKEYDOWN:a\r\n");
  EXPECT_THAT(said, HasSubstr(">1 place, 0 clicks, 1 drag, 0 wheel marks<"));
  EXPECT_THAT(said, HasSubstr(">1 key line, 0 pauses of 1 s or more<"));

  // A click near every corner: the legend goes below, in a strip of its own.
  const std::string corners = picture(
      "LCLICK:20:20\r\nLCLICK:300:20\r\nLCLICK:20:170\r\nLCLICK:300:170\r\nMOVE:310:175\r\n");
  const double height = number_after(corners, "viewBox=\"0 0 320 ");
  EXPECT_GT(height, 180);
  const size_t legend = corners.find("rx=\"4\"");
  ASSERT_NE(legend, std::string::npos);
  const size_t y = corners.rfind(" y=\"", legend);
  EXPECT_GE(std::stod(corners.substr(y + 4)), 180) << "below the screen's area";
}

}  // namespace
}  // namespace tavilo
