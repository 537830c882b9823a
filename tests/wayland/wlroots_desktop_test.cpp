// The wlroots desktop for real: a headless sway, wev windows that log what
// reaches them, and tavilo run as a user runs it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/png_image.h"
#include "base/rgb_image.h"
#include "base/tavilo_error.h"
#include "input/wlroots/wlroots_desktop_input.h"
#include "script/look_data.h"
#include "support/desktop_driver.h"
#include "support/temp_folder.h"
#include "wayland/compositor_gone.h"
#include "wayland/sway_session.h"

namespace tavilo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

SwaySession* sway = nullptr;

class WlrootsDesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sway = new SwaySession(); }
  static void TearDownTestSuite() {
    delete sway;
    sway = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(sway->Ready()) << Shell("cat " + sway->Folder() + "/sway.log");
  }
  void TearDown() override {
    for (const pid_t pid : started_) sway->Stop(pid);
  }

  // Opens a wev window on the focused output and waits until it shows.
  WevLog OpenWev(const std::string& name) {
    const std::string log = sway->Folder() + "/" + name + ".log";
    const size_t windows = Windows();
    started_.push_back(sway->Background("stdbuf -oL wev", log));
    EXPECT_TRUE(WaitFor([&] { return Windows() > windows; }));
    Pause(300);  // the window's first frame and focus
    return WevLog(log);
  }
  size_t Windows() const {
    const std::string tree = sway->SwayMessage("-t get_tree");
    size_t count = 0;
    for (size_t at = tree.find("\"app_id\": \"wev\""); at != std::string::npos;
         at = tree.find("\"app_id\": \"wev\"", at + 1)) {
      ++count;
    }
    return count;
  }
  // Writes a recording where the session's user can read it.
  std::string Recording(const std::string& name, const std::string& lines) {
    const std::string path = sway->Folder() + "/" + name;
    std::ofstream(path) << lines;
    return path;
  }
  // Runs tavilo as the session's user; `before` goes before it (env -u
  // SWAYSOCK: a wlroots compositor other than sway).
  std::string Tavilo(const std::string& arguments, const std::string& before = "") {
    return sway->Run(before + " " + TAVILO_BINARY + " " + arguments + " 2>&1; echo exit=$?");
  }

  std::vector<pid_t> started_;
};

// Moves, the five buttons, a drag, both wheels, keys typed with Shift and
// beyond the layout (é), and a motion by a distance land where and as the
// file says.
TEST_F(WlrootsDesktopTest, EveryKindOfInputLandsAsTheFileSays) {
  const WevLog wev = OpenWev("every");
  const std::string file = Recording("every.txt",
                                     "MOVE:100:120\nPAUSE:20\n"
                                     "LDOWN:100:120\nMOVE:300:340\nLUP:300:340\n"
                                     "MCLICK:310:350\nRCLICK:320:360\nX1CLICK:330:370\n"
                                     "X2CLICK:340:380\nWHEEL:340:380:2\nHWHEEL:340:380:-1\n"
                                     "KEYDOWN:Shift_L\nKEYDOWN:h\nKEYUP:h\nKEYUP:Shift_L\n"
                                     "KEYDOWN:i\nKEYUP:i\nKEYDOWN:Shift_L\nKEYDOWN:1\nKEYUP:1\n"
                                     "KEYUP:Shift_L\nKEYDOWN:eacute\nKEYUP:eacute\n"
                                     "MOVE:400:400\nMOTION:7:-5\n");
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("played " + file + ": 25 lines, 1 pass\nexit=0"));
  Pause(300);
  const std::vector<std::string> events = wev.Events();
  // The last: a distance from where the pointer was.
  for (const char* place :
       {"motion 100 120", "motion 300 340", "motion 310 350", "motion 340 380", "motion 407 395"}) {
    EXPECT_THAT(events, Contains(place));
  }
  EXPECT_THAT(Presses(events),
              ElementsAre("button 272 pressed", "button 272 released", "button 274 pressed",
                          "button 274 released", "button 273 pressed", "button 273 released",
                          "button 275 pressed", "button 275 released", "button 276 pressed",
                          "button 276 released", "wheel vertical 2", "wheel horizontal -1",
                          "key Shift_L", "key H", "release H", "release Shift_L", "key i",
                          "release i", "key Shift_L", "key exclam", "release exclam",
                          "release Shift_L", "key eacute", "release eacute"));
  // The drag: pressed at its start, released at its end.
  const auto at = [&events](const std::string& event) {
    return std::find(events.begin(), events.end(), event) - events.begin();
  };
  EXPECT_LT(at("motion 100 120"), at("button 272 pressed"));
  EXPECT_LT(at("button 272 pressed"), at("motion 300 340"));
  EXPECT_LT(at("motion 300 340"), at("button 272 released"));
}

// A second output right of the first is reached at its place in the layout.
TEST_F(WlrootsDesktopTest, ASecondOutputIsReachedAtItsPlaceInTheLayout) {
  const WevLog left = OpenWev("left");
  sway->SwayMessage("create_output");
  sway->SwayMessage("output HEADLESS-2 resolution 800x600 position 1280 0");
  sway->SwayMessage("focus output HEADLESS-2");
  const WevLog right = OpenWev("right");
  const std::string file = Recording("right.txt", "MOVE:1380:150\nLCLICK:1380:150\n");
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
  Pause(300);
  EXPECT_THAT(right.Events(), Contains("motion 100 150"));
  EXPECT_THAT(Presses(right.Events()), ElementsAre("button 272 pressed", "button 272 released"));
  EXPECT_THAT(Presses(left.Events()), ElementsAre());
  sway->SwayMessage("output HEADLESS-2 unplug");
  sway->SwayMessage("focus output HEADLESS-1");
}

// On sway a WINDOW line's window is found through its IPC, by a class as
// X11 named it (case aside), and the places move with it.
TEST_F(WlrootsDesktopTest, AWindowLineFollowsItsWindowWhereItIsNow) {
  const WevLog wev = OpenWev("float");
  EXPECT_THAT(sway->SwayMessage("\"[app_id=wev] floating enable, resize set 400 300, move position "
                                "300 200\" 2>&1"),
              Not(HasSubstr("false")));
  Pause(300);
  const std::string file =
      Recording("float.txt", "WINDOW:100:100:400:300:Wev:wev\nPAUSE:10\nLCLICK:150:160\n");
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
  Pause(300);
  EXPECT_THAT(wev.Events(), Contains("motion 50 60"));
  EXPECT_THAT(Presses(wev.Events()), ElementsAre("button 272 pressed", "button 272 released"));
}

// The screen is read through the compositor's screen copy: a look of a
// window's corner, read from the tests' own process, is found where it was
// taken, followed when the window moved, and waited for in vain once the
// window is gone.
TEST_F(WlrootsDesktopTest, ALookIsFoundOnTheScreenWhereItIsNow) {
  const WevLog wev = OpenWev("look");
  const auto place = [](int x, int y) {
    sway->SwayMessage("\"[app_id=wev] floating enable, resize set 400 300, move position " +
                      std::to_string(x) + " " + std::to_string(y) + "\"");
    Pause(300);
  };
  place(200, 150);
  ::setenv("XDG_RUNTIME_DIR", sway->Runtime().c_str(), 1);
  ::setenv("WAYLAND_DISPLAY", (sway->Runtime() + "/wayland-1").c_str(), 1);
  WlrootsDesktopInput desktop;
  ASSERT_NE(desktop.Screen(), nullptr);
  // Around a press 5,5 into the window: its corner and what lies behind it.
  RgbImage look;
  ASSERT_TRUE(desktop.Screen()->Read(205 - 16, 155 - 16, 32, 32, look));
  ASSERT_EQ(look.width, 32);
  EXPECT_FALSE(std::equal(look.At(2, 2), look.At(2, 2) + 3, look.At(29, 29)))
      << "the window and the background look alike";
  const std::string file =
      Recording("look.txt", LookLine(205 - 16, 155 - 16, look) + "\nLCLICK:205:155\n");

  EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
  place(260, 190);
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
  Pause(300);
  // Both presses came in 5,5 from the window's corner.
  const std::vector<std::string> events = wev.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "motion 5 5"), 2);
  EXPECT_THAT(Presses(events), ElementsAre("button 272 pressed", "button 272 released",
                                           "button 272 pressed", "button 272 released"));

  for (const pid_t pid : started_) sway->Stop(pid);
  started_.clear();
  const std::string missed = Tavilo("play --look-timeout 1 " + file);
  EXPECT_THAT(missed,
              HasSubstr(file + ":1: the screen did not show what was recorded near 205:155"));
  // The picture it names is the test's to remove.
  const size_t path = missed.find("shown: /");
  if (path != std::string::npos) {
    std::filesystem::remove(missed.substr(path + 7, missed.find(')', path) - path - 7));
  }
}

// A turned or flipped output is read as it shows: a background of four
// coloured quarters, stretched over the output, is read in its quarters
// whatever the output's transform.
TEST_F(WlrootsDesktopTest, ATurnedOutputIsReadAsItShows) {
  const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  RgbImage quarters;
  quarters.Resize(64, 64);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const uint8_t* colour = colours[(y / 32) * 2 + x / 32];
      std::copy(colour, colour + 3, quarters.At(x, y));
    }
  }
  const std::string png = sway->Folder() + "/quarters.png";
  std::ofstream(png, std::ios::binary) << PngBytes(quarters);
  sway->SwayMessage("output HEADLESS-1 bg " + png + " stretch");
  ::setenv("XDG_RUNTIME_DIR", sway->Runtime().c_str(), 1);
  ::setenv("WAYLAND_DISPLAY", (sway->Runtime() + "/wayland-1").c_str(), 1);
  for (const char* transform :
       {"normal", "90", "180", "270", "flipped", "flipped-90", "flipped-270"}) {
    SCOPED_TRACE(transform);
    sway->SwayMessage(std::string("output HEADLESS-1 transform ") + transform);
    Pause(500);
    WlrootsDesktopInput desktop;
    ASSERT_NE(desktop.Screen(), nullptr);
    // The first output, at 0,0, 1280 x 1024 unturned (a test before may
    // have added another beside it).
    const bool turned = std::string(transform).find("90") != std::string::npos ||
                        std::string(transform).find("270") != std::string::npos;
    const int32_t width = turned ? 1024 : 1280;
    const int32_t height = turned ? 1280 : 1024;
    for (int quarter = 0; quarter < 4; ++quarter) {
      const int32_t x = width / 4 + (quarter % 2) * width / 2;
      const int32_t y = height / 4 + (quarter / 2) * height / 2;
      RgbImage seen;
      ASSERT_TRUE(desktop.Screen()->Read(x - 4, y - 4, 8, 8, seen));
      for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seen.At(4, 4)[channel], colours[quarter][channel], 8)
            << "quarter " << quarter << " at " << x << "," << y << " seen " << int(seen.At(4, 4)[0])
            << "," << int(seen.At(4, 4)[1]) << "," << int(seen.At(4, 4)[2]);
      }
    }
  }
  sway->SwayMessage("output HEADLESS-1 transform normal");
  sway->SwayMessage("output HEADLESS-1 bg \\#000000 solid_color");
  Pause(300);
}

// show asks sway for its outputs only: no virtual pointer or keyboard
// joins the seat, and the picture takes the layout's size.
TEST_F(WlrootsDesktopTest, ShowPutsNothingOnTheSeat) {
  const std::string log = sway->Folder() + "/seat.log";
  const auto devices = [&] { return sway->SwayMessage("-t get_inputs"); };
  const std::string before = devices();
  const std::string file = Recording("drawn.txt", "MOVE:40:200\n");
  const std::string svg = sway->Folder() + "/drawn.svg";
  const pid_t watching = sway->Background(
      "sh -c \"while :; do swaymsg -t get_inputs | grep -c identifier; sleep 0.02; done\"", log);
  Pause(200);
  EXPECT_EQ(Tavilo("show " + file + " -o " + svg), svg + "\nexit=0");
  Pause(200);
  sway->Stop(watching);
  // How many devices the seat had, sample by sample (the watch's own end
  // says nothing of them).
  const std::vector<std::string> counts = Lines(Shell("grep -x '[0-9]*' " + log));
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(std::count(counts.begin(), counts.end(), counts.front()),
            static_cast<long>(counts.size()))
      << "the seat's devices stayed as they were: " << ::testing::PrintToString(counts);
  EXPECT_EQ(devices(), before);
  // The picture takes the layout's size (a test before may have added an
  // output), as the outputs tell it.
  ::setenv("XDG_RUNTIME_DIR", sway->Runtime().c_str(), 1);
  ::setenv("WAYLAND_DISPLAY", (sway->Runtime() + "/wayland-1").c_str(), 1);
  WlrootsDesktopInput layout(true);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(layout.GetScreenSize(width, height));
  EXPECT_GE(width, 1280);
  EXPECT_THAT(Shell("cat " + svg), HasSubstr("viewBox=\"0 0 " + std::to_string(width) + " " +
                                             std::to_string(height) + "\""));
  EXPECT_THROW(layout.SetCursorPos(1, 1), TaviloError) << "it plays nothing";
}

// However a run ends, nothing it put down stays held: Ctrl+C and tavilo
// stop both end it at once, and say so.
TEST_F(WlrootsDesktopTest, NothingStaysHeldWhenARunIsStopped) {
  const WevLog wev = OpenWev("held");
  const std::string file = Recording(
      "held.txt", "MOVE:200:200\nKEYDOWN:Shift_L\nLDOWN:200:200\nPAUSE:20000\nLUP:200:200\n");
  const std::string out = sway->Folder() + "/held.out";
  // Ctrl+C.
  pid_t run = sway->Background(std::string(TAVILO_BINARY) + " play " + file, out);
  ASSERT_TRUE(
      WaitFor([&] { return ::testing::Value(wev.Events(), Contains("button 272 pressed")); }));
  ::kill(run, SIGINT);
  EXPECT_TRUE(WaitFor([&] { return ::kill(run, 0) != 0; }, 3000));
  Pause(200);
  // The keys go up first, then the buttons.
  EXPECT_THAT(Presses(wev.Events()), ElementsAre("key Shift_L", "button 272 pressed",
                                                 "release Shift_L", "button 272 released"));
  EXPECT_THAT(Shell("cat " + out), HasSubstr("stopped at line 4 of 5 (Ctrl+C)"));
  // tavilo stop, from another command as a compositor's key runs it.
  run = sway->Background(std::string(TAVILO_BINARY) + " play " + file, out);
  ASSERT_TRUE(WaitFor([&] { return Presses(wev.Events()).size() == 6; }));
  EXPECT_THAT(Tavilo("stop"), HasSubstr("exit=0"));
  EXPECT_TRUE(WaitFor([&] { return ::kill(run, 0) != 0; }, 3000));
  Pause(200);
  const std::vector<std::string> presses = Presses(wev.Events());
  EXPECT_THAT(
      std::vector<std::string>(presses.begin() + 4, presses.end()),
      ElementsAre("key Shift_L", "button 272 pressed", "release Shift_L", "button 272 released"));
  EXPECT_THAT(Shell("cat " + out), HasSubstr("stopped at line 4 of 5 (tavilo stop)"));
}

// What Wayland does not let a program do is said plainly, with where to go
// instead; the stop key's place is taken by the other ways to stop.
TEST_F(WlrootsDesktopTest, WhatWaylandDoesNotAllowIsSaid) {
  const std::string file = Recording("one.txt", "MOVE:10:10\n");
  EXPECT_EQ(Tavilo("record " + sway->Folder() + "/new.txt"),
            "tavilo: record needs the desktop: a Wayland desktop lets no program read the "
            "keyboard or the pointer, so recording, F6 and bind need an X11 session (or "
            "XWayland, with DISPLAY set), or GNOME with Tavilo's shell extension\nexit=1");
  EXPECT_THAT(Tavilo("bind F7=" + file),
              HasSubstr("; bind keys in the compositor's own configuration instead, as in "
                        "sway's: bindsym F7 exec tavilo play FILE, and bindsym F6 exec tavilo "
                        "stop\nexit=1"));
  EXPECT_EQ(Tavilo("play " + file),
            "tavilo: F6 cannot stop a playback on this desktop, which lets no program read the "
            "keys: stop it with Ctrl+C, by closing the terminal, or with tavilo stop\n"
            "tavilo: played " +
                file + ": 1 line, 1 pass\nexit=0");
  EXPECT_THAT(Tavilo("play " + file + " 2>&1 | grep -c Wayland"), Not(HasSubstr("warning")));
  // A compositor whose windows cannot be listed (not sway): a WINDOW line
  // stops the run.
  const std::string windowed =
      Recording("window.txt", "WINDOW:0:0:200:100:Gedit:Doc\nLCLICK:10:10\n");
  EXPECT_THAT(Tavilo("play " + windowed, "env -u SWAYSOCK"),
              HasSubstr(windowed + ":1: this desktop cannot tell where its windows are, so a "
                                   "WINDOW line cannot be followed (--ignore-windows plays the "
                                   "places as recorded)\nexit=1"));
  EXPECT_THAT(Tavilo("play --ignore-windows " + windowed, "env -u SWAYSOCK"), HasSubstr("exit=0"));
  // Forced where it is not there: what was looked for.
  EXPECT_THAT(Shell("(env -u WAYLAND_DISPLAY " + std::string(TAVILO_BINARY) +
                    " play --desktop wlroots " + file + " 2>&1)"),
              HasSubstr("cannot reach the Wayland compositor: WAYLAND_DISPLAY is not set"));
}

// A compositor of the test's own goes away in a long pause.
TEST(WlrootsCompositorGoneTest, ARunEndsAtOnceWhenTheCompositorGoesAway) {
  SwaySession own;
  ASSERT_TRUE(own.Ready());
  ExpectARunToEndWhenItsCompositorGoes(own, own.Compositor());
}

}  // namespace
}  // namespace tavilo
