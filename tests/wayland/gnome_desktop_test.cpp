// The GNOME desktop for real: a headless mutter with PipeWire, wev windows
// that log what reaches them, and tavilo run as a user runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/rgb_image.h"
#include "input/gnome/mutter_session.h"
#include "script/look_data.h"
#include "support/desktop_driver.h"
#include "wayland/compositor_gone.h"
#include "wayland/gnome_session.h"

namespace tavilo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A place goes to the monitor that holds it, in that monitor's places; a
// place in no monitor to the nearest, held to its edge.
TEST(MonitorForTest, TheMonitorThatHoldsThePlaceOrTheNearest) {
  // Two monitors side by side, the right one lower, and one left of 0,0.
  const std::vector<MutterMonitor> monitors = {
      {"/a", 0, 0, 1280, 1024}, {"/b", 1280, 200, 800, 600}, {"/c", -640, 0, 640, 480}};
  struct Case {
    int x, y;
    const char* stream;
    double local_x, local_y;
  };
  for (const Case& c :
       {Case{10, 20, "/a", 10, 20}, Case{1279, 1023, "/a", 1279, 1023}, Case{1280, 200, "/b", 0, 0},
        Case{1500, 700, "/b", 220, 500}, Case{-1, 5, "/c", 639, 5}, Case{1500, 100, "/b", 220, 0},
        Case{5000, 5000, "/b", 799, 599}, Case{-100, 900, "/a", 0, 900}}) {
    double x = -1, y = -1;
    const MutterMonitor* monitor = MonitorFor(monitors, c.x, c.y, x, y);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->stream, c.stream) << c.x << "," << c.y;
    EXPECT_EQ(x, c.local_x) << c.x << "," << c.y;
    EXPECT_EQ(y, c.local_y) << c.x << "," << c.y;
  }
  double x = 0, y = 0;
  EXPECT_EQ(MonitorFor({}, 1, 1, x, y), nullptr);
}

GnomeSession* gnome = nullptr;

class GnomeDesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gnome = new GnomeSession(); }
  static void TearDownTestSuite() {
    delete gnome;
    gnome = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(gnome->Ready()) << gnome->Log(); }
  void TearDown() override {
    for (const pid_t pid : started_) gnome->Stop(pid);
  }

  // Opens a wev window and waits until it shows: mutter places it in the
  // middle of the monitor's top (from 320,20 to 960,500) and focuses it.
  WevLog OpenWev(const std::string& name) {
    const std::string log = gnome->Folder() + "/" + name + ".log";
    started_.push_back(gnome->Background("stdbuf -oL wev", log));
    EXPECT_TRUE(
        WaitFor([&] { return Shell("cat " + log).find("width: 640") != std::string::npos; }));
    Pause(300);  // the window's first frame and focus
    return WevLog(log);
  }
  void CloseWev() {
    gnome->Stop(started_.back());
    started_.pop_back();
  }
  std::string Recording(const std::string& name, const std::string& lines) {
    const std::string path = gnome->Folder() + "/" + name;
    std::ofstream(path) << lines;
    return path;
  }
  std::string Tavilo(const std::string& arguments) {
    return gnome->Run(std::string(TAVILO_BINARY) + " " + arguments + " 2>&1; echo exit=$?");
  }
  // The places a window saw the pointer come to, less the first: each as
  // how far from the first (mutter tells a move to the same place again).
  static std::vector<std::string> MovesFromTheFirst(const std::vector<std::string>& events) {
    std::vector<std::string> moves;
    int first_x = 0, first_y = 0;
    for (const std::string& event : events) {
      int x = 0, y = 0;
      if (std::sscanf(event.c_str(), "motion %d %d", &x, &y) != 2) continue;
      if (moves.empty()) {
        first_x = x;
        first_y = y;
      }
      const std::string move = std::to_string(x - first_x) + " " + std::to_string(y - first_y);
      if (moves.empty() || moves.back() != move) moves.push_back(move);
    }
    if (!moves.empty()) moves.erase(moves.begin());
    return moves;
  }

  std::vector<pid_t> started_;
};

// Moves, the five buttons, a drag, both wheels, keys typed with Shift and a
// motion by a distance land where and as the file says (mutter turns a
// wheel notch by notch).
TEST_F(GnomeDesktopTest, EveryKindOfInputLandsAsTheFileSays) {
  const WevLog wev = OpenWev("every");
  const std::string file = Recording("every.txt",
                                     "MOVE:640:200\nPAUSE:20\n"
                                     "LDOWN:640:200\nMOVE:700:248\nLUP:700:248\n"
                                     "MCLICK:610:188\nRCLICK:620:198\nX1CLICK:630:208\n"
                                     "X2CLICK:640:218\nWHEEL:640:218:2\nHWHEEL:640:218:-1\n"
                                     "KEYDOWN:Shift_L\nKEYDOWN:h\nKEYUP:h\nKEYUP:Shift_L\n"
                                     "KEYDOWN:i\nKEYUP:i\nMOTION:7:-5\n");
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("played " + file + ": 18 lines, 1 pass\nexit=0"));
  Pause(300);
  const std::vector<std::string> events = wev.Events();
  // The last: a distance from where the pointer was.
  EXPECT_THAT(MovesFromTheFirst(events),
              ElementsAre("60 48", "-30 -12", "-20 -2", "-10 8", "0 18", "7 13"));
  EXPECT_THAT(Presses(events),
              ElementsAre("button 272 pressed", "button 272 released", "button 274 pressed",
                          "button 274 released", "button 273 pressed", "button 273 released",
                          "button 275 pressed", "button 275 released", "button 276 pressed",
                          "button 276 released", "wheel vertical 1", "wheel vertical 1",
                          "wheel horizontal -1", "key Shift_L", "key H", "release H",
                          "release Shift_L", "key i", "release i"));
  // The drag: pressed at its start, moved, released at its end.
  const auto pressed = std::find(events.begin(), events.end(), "button 272 pressed");
  const auto released = std::find(events.begin(), events.end(), "button 272 released");
  ASSERT_LT(pressed, released);
  EXPECT_THAT(MovesFromTheFirst(std::vector<std::string>(events.begin(), released)),
              Contains("60 48"));
  EXPECT_THAT(MovesFromTheFirst(std::vector<std::string>(events.begin(), pressed)), IsEmpty());
}

// mutter adds the session's keyboard to a seat that had none when its first
// key comes, and tells its clients only then: a client that has not taken
// the keyboard yet loses what comes before. The first key of a run reaches
// a window that has never had a keyboard, run after run. (The Shift tap that
// brings the keyboard in reaches a client that takes it at once, as one
// does now and then on a busy machine.)
TEST_F(GnomeDesktopTest, TheFirstKeyArrivesInEveryRun) {
  const std::string file = Recording("first.txt", "KEYDOWN:a\nKEYUP:a\nKEYDOWN:b\nKEYUP:b\n");
  for (int run = 0; run < 10; ++run) {
    const WevLog wev = OpenWev("first" + std::to_string(run));
    EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
    Pause(200);
    std::vector<std::string> presses = Presses(wev.Events());
    if (presses.size() >= 2 && presses[0] == "key Shift_L" && presses[1] == "release Shift_L") {
      presses.erase(presses.begin(), presses.begin() + 2);
    }
    EXPECT_THAT(presses, ElementsAre("key a", "release a", "key b", "release b")) << "run " << run;
    CloseWev();
  }
  // A seat that has a keyboard already (another run's, here) tells its
  // clients nothing new: the first key arrives, and nothing comes before it.
  const std::string wait = Recording("wait.txt", "PAUSE:20000\n");
  const pid_t other = gnome->Background(std::string(TAVILO_BINARY) + " play " + wait,
                                        gnome->Folder() + "/wait.out");
  Pause(1000);
  const WevLog wev = OpenWev("first-seated");
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
  Pause(200);
  EXPECT_THAT(Presses(wev.Events()), ElementsAre("key a", "release a", "key b", "release b"));
  gnome->Stop(other);
}

// show asks GNOME for the screen's size only: no remote-desktop session,
// so nothing reaches the seat (a session taps Shift on a seat without a
// keyboard), and the picture takes the monitor's size.
TEST_F(GnomeDesktopTest, ShowPutsNothingOnTheSeat) {
  const WevLog wev = OpenWev("show");
  const std::string file = Recording("drawn.txt", "MOVE:40:200\n");
  const std::string svg = gnome->Folder() + "/drawn.svg";
  EXPECT_EQ(Tavilo("show " + file + " -o " + svg), svg + "\nexit=0");
  Pause(300);
  EXPECT_THAT(Presses(wev.Events()), IsEmpty());
  EXPECT_THAT(Shell("cat " + svg), HasSubstr("viewBox=\"0 0 1280 1024\""));
}

// Ctrl+C ends a run at once, and nothing it put down stays held.
TEST_F(GnomeDesktopTest, NothingStaysHeldWhenARunIsStopped) {
  const WevLog wev = OpenWev("held");
  const std::string file = Recording(
      "held.txt", "MOVE:640:200\nKEYDOWN:Shift_L\nLDOWN:640:200\nPAUSE:20000\nLUP:640:200\n");
  const std::string out = gnome->Folder() + "/held.out";
  const pid_t run = gnome->Background(std::string(TAVILO_BINARY) + " play " + file, out);
  ASSERT_TRUE(
      WaitFor([&] { return ::testing::Value(wev.Events(), Contains("button 272 pressed")); }));
  ::kill(run, SIGINT);
  EXPECT_TRUE(WaitFor([&] { return ::kill(run, 0) != 0; }, 3000));
  Pause(200);
  EXPECT_THAT(Presses(wev.Events()), ElementsAre("key Shift_L", "button 272 pressed",
                                                 "release Shift_L", "button 272 released"));
  EXPECT_THAT(Shell("cat " + out), HasSubstr("stopped at line 4 of 5 (Ctrl+C)"));
}

// What GNOME does not let a program do is said plainly, with where to go
// instead (a WINDOW line: Tavilo's extension, which mutter alone lacks); and
// without PipeWire, that it must run.
TEST_F(GnomeDesktopTest, WhatGnomeDoesNotAllowIsSaid) {
  const std::string file = Recording("one.txt", "MOVE:10:10\n");
  const std::string enable =
      "Tavilo's GNOME Shell extension (tavilo@tavilo.org) does not answer: enable it with "
      "'gnome-extensions enable tavilo@tavilo.org', then log out and in";
  EXPECT_EQ(Tavilo("record " + gnome->Folder() + "/new.txt"),
            "tavilo: record needs the desktop: GNOME lets only its shell's extensions read the "
            "pointer and take keys, so recording, F6 and bind need Tavilo's: " +
                enable + "\nexit=1");
  EXPECT_THAT(Tavilo("bind F7=" + file),
              HasSubstr(enable + "; or bind keys in GNOME's own settings (Keyboard, Custom "
                                 "Shortcuts): tavilo play FILE, and tavilo stop\nexit=1"));
  const std::string windowed =
      Recording("window.txt", "WINDOW:0:0:200:100:Gedit:Doc\nLCLICK:10:10\n");
  EXPECT_THAT(Tavilo("play " + windowed),
              HasSubstr(windowed +
                        ":1: this desktop cannot tell where its windows are (Tavilo's GNOME Shell "
                        "extension (tavilo@tavilo.org) does not answer: enable it with "
                        "'gnome-extensions enable tavilo@tavilo.org', then log out and in), so a "
                        "WINDOW line cannot be followed (--ignore-windows plays the places as "
                        "recorded)\nexit=1"));
  EXPECT_THAT(Tavilo("play --ignore-windows " + windowed), HasSubstr("exit=0"));
  // Screen casts that nothing links (no session manager runs here) show
  // nothing: a LOOK line is said once and passed.
  RgbImage look;
  look.Resize(16, 16);
  const std::string looked = Recording(
      "look.txt", LookLine(2, 2, look) + "\nLCLICK:10:10\n" + LookLine(2, 2, look) + "\n");
  EXPECT_THAT(Tavilo("play " + looked),
              ::testing::EndsWith(
                  "\ntavilo: this desktop cannot read the screen: LOOK lines are not waited for\n"
                  "tavilo: played " +
                  looked + ": 3 lines, 1 pass\nexit=0"));
  // Forced where it is not there: what was looked for.
  EXPECT_THAT(Shell("(env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR " +
                    std::string(TAVILO_BINARY) + " play --desktop gnome " + file + " 2>&1)"),
              HasSubstr("cannot reach the session bus: DBUS_SESSION_BUS_ADDRESS is not set"));

  GnomeSession without_pipewire(false);
  ASSERT_TRUE(without_pipewire.Ready()) << without_pipewire.Log();
  const std::string there = without_pipewire.Folder() + "/one.txt";
  std::ofstream(there) << "MOVE:10:10\n";
  EXPECT_EQ(
      without_pipewire.Run(std::string(TAVILO_BINARY) + " play " + there + " 2>&1; echo exit=$?"),
      "tavilo: play needs the desktop: GNOME needs PipeWire running to place the "
      "pointer\nexit=1");
}

// The extension's answers are untrusted: a stand-in that answers in the
// wrong shapes is named in the error, and nothing crashes.
TEST_F(GnomeDesktopTest, AnExtensionThatAnswersWronglyIsSaidSo) {
  const std::string fake = gnome->Folder() + "/fake_shell_extension.js";
  Shell("cp " TAVILO_SOURCE_DIR "/tests/wayland/fake_shell_extension.js " + fake +
        " && chmod 644 " + fake);
  const std::string log = gnome->Folder() + "/fake.log";
  started_.push_back(gnome->Background("gjs " + fake + " " TAVILO_VERSION, log));
  ASSERT_TRUE(WaitFor([&] { return Shell("cat " + log).find("serving") != std::string::npos; }))
      << Shell("cat " + log);
  const std::string named = "Tavilo's GNOME Shell extension (tavilo@tavilo.org) ";
  const std::string windowed =
      Recording("window.txt", "WINDOW:0:0:200:100:Gedit:Doc\nLCLICK:10:10\n");
  const std::string played = Tavilo("play " + windowed);
  EXPECT_THAT(played, HasSubstr(named));
  EXPECT_THAT(played, HasSubstr("in a form Tavilo does not know"));
  EXPECT_THAT(played, HasSubstr("exit=1"));
  EXPECT_THAT(Tavilo("record --duration 1 " + gnome->Folder() + "/r.txt"),
              HasSubstr(named + "said where the pointer is in a form Tavilo does not know"));
}

// A compositor of the test's own goes away in a long pause.
TEST(GnomeCompositorGoneTest, ARunEndsAtOnceWhenTheCompositorGoesAway) {
  GnomeSession own;
  ASSERT_TRUE(own.Ready());
  ExpectARunToEndWhenItsCompositorGoes(own, own.Compositor());
}

}  // namespace
}  // namespace tavilo
