// GNOME whole, through Tavilo's shell extension in a headless gnome-shell:
// recordings made and ended there, keys taken, windows followed, and tavilo
// run as a user runs it. What the user's hand does is played in by a second
// tavilo through mutter's remote desktop (the extension serves the first
// only, so the second plays without it). A click that is recorded is held
// 120 ms, as a person's is: the shell samples every 10 ms, and a loaded
// machine can hold its timer up for longer than a hurried click.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/desktop_driver.h"
#include "wayland/gnome_shell_session.h"

namespace tavilo {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Where the shell puts a wev window on its 1024x768 monitor: the middle of
// the area under the top bar.
constexpr const char* kInWev = "500:380";

class GnomeShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v gnome-shell").empty()) GTEST_SKIP() << "gnome-shell is not installed";
    StartShell(1024, 768);
  }
  void TearDown() override {
    for (const pid_t pid : started_) shell_->Stop(pid);
  }

  void StartShell(int width, int height) {
    for (const pid_t pid : started_) shell_->Stop(pid);
    started_.clear();
    shell_.reset();
    shell_ = std::make_unique<GnomeShellSession>(width, height);
    ASSERT_TRUE(shell_->Ready()) << shell_->Log();
  }

  // Opens a wev window and waits until it shows and has the keys.
  WevLog OpenWev(const std::string& name) {
    const std::string log = shell_->Folder() + "/" + name + ".log";
    started_.push_back(shell_->Background("stdbuf -oL wev", log));
    EXPECT_TRUE(
        WaitFor([&] { return Shell("cat " + log).find("width: 640") != std::string::npos; }));
    Pause(500);  // the window's first frame and focus
    return WevLog(log);
  }
  std::string Recording(const std::string& name, const std::string& lines) {
    const std::string path = shell_->Folder() + "/" + name;
    std::ofstream(path) << lines;
    Shell("chmod 666 " + path);
    return path;
  }
  std::string Tavilo(const std::string& arguments) {
    return shell_->Run(std::string(TAVILO_BINARY) + " " + arguments + " 2>&1; echo exit=$?");
  }
  // A tavilo that runs on while the test goes on; its output in `log`.
  pid_t Start(const std::string& arguments, const std::string& log) {
    started_.push_back(shell_->Background(std::string(TAVILO_BINARY) + " " + arguments, log));
    return started_.back();
  }
  // The user's hand: `lines` played in by a tavilo of its own. Where the
  // extension serves none other, it serves the hand, whose stop key is then
  // taken: one that no test types.
  void Hand(const std::string& lines) {
    EXPECT_THAT(Tavilo("play --stop-key F12 " + Recording("hand.txt", lines)), HasSubstr("exit=0"));
  }
  static std::string Tap(const std::string& key) {
    return "KEYDOWN:" + key + "\nPAUSE:40\nKEYUP:" + key + "\n";
  }
  // The shell's windows as Tavilo's extension tells them, one a line:
  // "title x y width height" (the client area), asked by a program of the
  // test's own that begins and ends.
  std::string Windows() {
    std::ofstream(shell_->Folder() + "/windows.js") << R"(
const {Gio, GLib} = imports.gi;
const call = (method) => Gio.DBus.session.call_sync('org.tavilo.Shell', '/org/tavilo/Shell',
    'org.tavilo.Shell', method, null, null, Gio.DBusCallFlags.NONE, 2000, null).deepUnpack();
call('Begin');
for (const [id, cls, title, x, y, w, h] of call('Windows')[0])
    print(`${title} ${x} ${y} ${w} ${h}`);
call('End');
)";
    return shell_->Run("gjs " + shell_->Folder() + "/windows.js");
  }
  // A zenity question titled `title`, `width` wide, once it shows; the
  // middle of its Yes button (the rightmost, at the bottom: the client
  // area holds the dialog's shadow too). Its exit
  // status, once answered, is in Answer(title): 0 for Yes.
  std::string Question(const std::string& title, int width) {
    const std::string script = shell_->Folder() + "/question.sh";
    std::ofstream(script) << "zenity --question --title=$1 --text=Keep --width=$2\necho $? > "
                          << shell_->Folder() << "/$1.status\n";
    started_.push_back(
        shell_->Background("sh " + script + " " + title + " " + std::to_string(width),
                           shell_->Folder() + "/" + title + ".log"));
    // Placed: on a loaded machine the shell tells a new dialog's geometry
    // before it places it.
    const std::string place = WaitForSteady(
        [&] {
          const std::string windows = "\n" + Windows();
          const size_t at = windows.find("\n" + title + " ");
          if (at == std::string::npos) return std::string();
          const size_t start = at + title.size() + 2;
          const std::string geometry = windows.substr(start, windows.find('\n', start) - start);
          int shown_width = 0;
          const bool sized =
              std::sscanf(geometry.c_str(), "%*d %*d %d", &shown_width) == 1 && shown_width > 0;
          return sized ? geometry : std::string();
        },
        15000);
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(std::sscanf(place.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4) << place;
    Pause(1000);  // the shell's opening animation
    return std::to_string(x + w - 76) + ":" + std::to_string(y + h - 54);
  }
  std::string Answer(const std::string& title) {
    std::string status;
    WaitFor([&] {
      std::ifstream(shell_->Folder() + "/" + title + ".status") >> status;
      return !status.empty();
    });
    return status;
  }

  // The buttons a window saw pressed and released.
  static std::vector<std::string> Buttons(const WevLog& wev) {
    std::vector<std::string> buttons;
    for (const std::string& event : wev.Events()) {
      if (event.rfind("button ", 0) == 0) buttons.push_back(event);
    }
    return buttons;
  }
  // Whether the process `pid` ends within `milliseconds`.
  static bool Ends(pid_t pid, int milliseconds) {
    return WaitFor([pid] { return ::kill(pid, 0) != 0; }, milliseconds);
  }

  std::unique_ptr<GnomeShellSession> shell_;
  std::vector<pid_t> started_;
};

// The pointer and its clicks recorded over a Wayland window, the recording
// ended by a tap of F9 and saved; played back, the clicks land again.
TEST_F(GnomeShellTest, ClicksRecordedUntilF9PlayBack) {
  const WevLog wev = OpenWev("record");
  const std::string file = shell_->Folder() + "/clicks.txt";
  const pid_t recording = Start("record " + file, shell_->Folder() + "/record.log");
  Pause(1500);  // sampling begins within a second
  // The extension serves the recording alone.
  const std::string second = Tavilo("bind F7=" + Recording("other.txt", "MOVE:1:1\n"));
  EXPECT_THAT(second, HasSubstr("another program is using Tavilo's extension"));
  EXPECT_THAT(second, HasSubstr("exit=1"));
  Hand(std::string("MOVE:") + kInWev + "\nPAUSE:100\nLDOWN:" + kInWev + "\nPAUSE:120\nLUP:" +
       kInWev + "\nPAUSE:150\nMOVE:520:400\nPAUSE:100\nRDOWN:520:400\nPAUSE:120\nRUP:520:400\n" +
       "PAUSE:150\n" + Tap("F9"));
  ASSERT_TRUE(Ends(recording, 3000)) << "F9 did not end the recording";
  const std::string record_log = Shell("cat " + shell_->Folder() + "/record.log");
  EXPECT_THAT(record_log, HasSubstr("saved " + file));
  const std::string lines = Shell("cat " + file);
  EXPECT_THAT(lines, HasSubstr(std::string("LCLICK:") + kInWev));
  EXPECT_THAT(lines, HasSubstr("RCLICK:520:400"));
  EXPECT_THAT(lines, Not(HasSubstr("F9")));
  const size_t presses = Buttons(wev).size();
  EXPECT_THAT(Tavilo("play " + file), HasSubstr("exit=0"));
  Pause(300);
  const std::vector<std::string> all = Buttons(wev);
  const std::vector<std::string> again(all.begin() + static_cast<long>(presses), all.end());
  EXPECT_EQ(again, (std::vector<std::string>{"button 272 pressed", "button 272 released",
                                             "button 273 pressed", "button 273 released"}));
}

// Clicks recorded with the window they went to play into that window where
// it opens next, in a shell whose monitor is of another size.
TEST_F(GnomeShellTest, AWindowIsFollowedOnAnotherMonitor) {
  OpenWev("first");
  const std::string file = shell_->Folder() + "/windows.txt";
  const pid_t recording = Start("record --windows " + file, shell_->Folder() + "/windows.log");
  Pause(1500);
  Hand(std::string("MOVE:") + kInWev + "\nPAUSE:100\nLDOWN:" + kInWev +
       "\nPAUSE:120\nLUP:" + kInWev + "\nPAUSE:150\n" + Tap("F9"));
  ASSERT_TRUE(Ends(recording, 3000));
  const std::string lines = Shell("cat " + file);
  ASSERT_THAT(lines, HasSubstr("WINDOW:"));
  ASSERT_THAT(lines, HasSubstr(":wev:"));
  const std::string kept = "/tmp/tavilo-gnome-windows.txt";
  Shell("cp -p " + file + " " + kept);

  StartShell(1600, 1000);
  const WevLog wev = OpenWev("second");
  EXPECT_THAT(Tavilo("play " + kept), HasSubstr("exit=0"));
  Shell("rm -f " + kept);
  Pause(300);
  EXPECT_THAT(Buttons(wev), Contains("button 272 pressed"));
}

// The shell that goes away during a recording ends it at once, and what was
// recorded is saved.
TEST_F(GnomeShellTest, ARecordingIsSavedWhenTheShellGoesAway) {
  const std::string file = shell_->Folder() + "/gone.txt";
  const std::string log = shell_->Folder() + "/gone.log";
  const pid_t recording = Start("record " + file, log);
  Pause(1500);
  Hand("MOVE:300:300\nPAUSE:100\nMOVE:310:320\n");
  Pause(300);
  shell_->Stop(shell_->Compositor());
  ASSERT_TRUE(Ends(recording, 3000)) << Shell("cat " + log);
  EXPECT_THAT(Shell("cat " + log), HasSubstr("GNOME Shell went away"));
  EXPECT_THAT(Shell("cat " + log), HasSubstr("saved " + file));
  EXPECT_THAT(Shell("cat " + file), HasSubstr("MOVE:310:320"));
}

// What GNOME does not let be read is refused by name, and --all records
// the rest, saying once what it leaves out; auto finds GNOME with no
// DISPLAY and no --desktop.
TEST_F(GnomeShellTest, WhatGnomeDoesNotLetBeReadIsSaid) {
  const std::string gone = "GNOME lets no program read the keys, the wheels or the side buttons";
  EXPECT_EQ(Tavilo("record --keys " + shell_->Folder() + "/k.txt"), "tavilo: " + gone + "\nexit=1");
  EXPECT_EQ(Tavilo("record --wheel " + shell_->Folder() + "/w.txt"),
            "tavilo: " + gone + "\nexit=1");
  // A stop key the shell keeps for itself (Print: its screenshot) is said
  // at once, not promised.
  EXPECT_THAT(Tavilo("play --stop-key Print " + Recording("one.txt", "MOVE:1:1\n")),
              HasSubstr("GNOME keeps Print for itself or another program: choose another stop "
                        "key (--stop-key)"));
  const std::string all = Tavilo("record --all --duration 1 " + shell_->Folder() + "/a.txt");
  EXPECT_THAT(all, HasSubstr("tavilo: note: " + gone + "; the recording leaves them out\n"));
  EXPECT_THAT(all, HasSubstr("exit=0"));
}

// F6 ends a long pause at once; Ctrl+C lets go of what the run held and
// gives F6 back to the windows.
TEST_F(GnomeShellTest, F6AndCtrlCEndARunAndLeaveNothingHeld) {
  const WevLog wev = OpenWev("stop");
  const std::string log = shell_->Folder() + "/f6.log";
  const pid_t run =
      Start("play " + Recording("long.txt", "MOVE:500:380\nPAUSE:60000\nMOVE:510:390\n"), log);
  Pause(1500);  // F6 is taken within a second
  Hand(Tap("F6"));
  ASSERT_TRUE(Ends(run, 2000)) << "F6 did not end the pause";
  EXPECT_THAT(Shell("cat " + log), HasSubstr("stopped at line 2 of 3 (F6)"));

  const pid_t held = Start("play " + Recording("held.txt", std::string("LDOWN:") + kInWev +
                                                               "\nPAUSE:60000\nLUP:500:380\n"),
                           shell_->Folder() + "/held.log");
  Pause(1500);
  ::kill(held, SIGINT);
  ASSERT_TRUE(Ends(held, 3000));
  Hand(Tap("F6"));
  Pause(300);
  const std::vector<std::string> presses = Presses(wev.Events());
  EXPECT_THAT(presses, Contains("button 272 released"));
  EXPECT_THAT(presses, Contains("key F6")) << "F6 is still taken";
}

// bind takes F7 from the shell and plays its file at each press; Ctrl+C
// ends it and gives the key back.
TEST_F(GnomeShellTest, BindPlaysAFileAtAKey) {
  const WevLog wev = OpenWev("bind");
  const std::string file =
      Recording("bound.txt", std::string("MOVE:") + kInWev + "\nLCLICK:" + kInWev + "\n");
  const std::string log = shell_->Folder() + "/bind.log";
  const pid_t bind = Start("bind F7=" + file, log);
  Pause(1500);
  Hand(Tap("F7"));
  EXPECT_TRUE(WaitFor([&] { return Shell("cat " + log).find("played") != std::string::npos; }));
  ::kill(bind, SIGINT);
  ASSERT_TRUE(Ends(bind, 3000));
  EXPECT_THAT(Shell("cat " + log), HasSubstr("bind ended"));
  Hand(Tap("F7"));
  Pause(300);
  const std::vector<std::string> presses = Presses(wev.Events());
  EXPECT_THAT(presses, Contains("button 272 pressed"));
  EXPECT_THAT(presses, Contains("key F7")) << "F7 is still taken";
}

// A click on a dialog's button recorded with what the screen showed there;
// played where the button has moved (a wider dialog, placed elsewhere), the
// look is found and the click follows it.
TEST_F(GnomeShellTest, ALookFindsAButtonThatMoved) {
  const std::string yes = Question("Recorded", 300);
  const std::string file = shell_->Folder() + "/look.txt";
  const pid_t recording = Start("record --looks " + file, shell_->Folder() + "/look-record.log");
  Pause(1500);
  Hand("MOVE:" + yes + "\nPAUSE:200\nLDOWN:" + yes + "\nPAUSE:120\nLUP:" + yes + "\nPAUSE:300\n" +
       Tap("F9"));
  ASSERT_TRUE(Ends(recording, 3000));
  const std::string lines = Shell("cat " + file);
  ASSERT_THAT(lines, HasSubstr("LOOK:"));
  ASSERT_THAT(lines, HasSubstr("LCLICK:" + yes));
  EXPECT_EQ(Answer("Recorded"), "0") << "the click did not answer Yes as it was recorded";
  // Gone from the screen too, closing animation and all.
  EXPECT_TRUE(WaitFor([&] { return Windows().find("Recorded ") == std::string::npos; }));
  Pause(500);

  const std::string moved = Question("Played", 460);
  ASSERT_NE(moved, yes);
  // The shell places each new dialog where it likes: the whole screen is
  // searched.
  EXPECT_THAT(Tavilo("play --look-timeout 5 --look-radius 1024 " + file), HasSubstr("exit=0"));
  EXPECT_EQ(Answer("Played"), "0") << "the click missed the moved button";
}

#ifdef TAVILO_WINDOW_CHECK
// The window's Record and Play on GNOME, through the same desktop as the
// command line: the pointer's clicks recorded until F9, then played again.
TEST_F(GnomeShellTest, TheWindowRecordsAndPlays) {
  const WevLog wev = OpenWev("window");
  const std::string log = shell_->Folder() + "/window-check.log";
  const pid_t window = shell_->Background(TAVILO_WINDOW_CHECK, log);
  started_.push_back(window);
  ASSERT_TRUE(WaitFor([&] { return Shell("cat " + log).find("recording") != std::string::npos; }))
      << Shell("cat " + log);
  Pause(1500);
  Hand(std::string("MOVE:") + kInWev + "\nPAUSE:100\nLDOWN:" + kInWev +
       "\nPAUSE:120\nLUP:" + kInWev + "\nPAUSE:150\n" + Tap("F9"));
  ASSERT_TRUE(Ends(window, 10000)) << Shell("cat " + log);
  const std::string said = Shell("cat " + log);
  EXPECT_THAT(said, HasSubstr(std::string("line LCLICK:") + kInWev));
  EXPECT_THAT(said, HasSubstr("played: "));
  const std::vector<std::string> buttons = Buttons(wev);
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "button 272 pressed"), 2)
      << "the hand's click, then the window's";
}
#endif

}  // namespace
}  // namespace tavilo
