// The player following the windows of WINDOW lines over the fake desktop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "player/window_match.h"
#include "recorder/recorder.h"
#include "script/event_line.h"
#include "script/event_lines.h"
#include "support/desktop_window_maker.h"
#include "support/fake_command_line.h"
#include "support/temp_folder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Plays WINDOW lines over a fake set of windows and checks where the places after them land. A
// WINDOW line holds the place its window had when recorded; the player finds the window among
// windows.shown and shifts later places by how far it has moved. Tests set the windows before a
// run and change them during it through the hooks for polls, sleeps and turns. The results are the
// calls on input, the windows asked to come forward, and the ends gathered by PlaybackStopped.
class WindowPlaybackTest : public ::testing::Test, public PlaybackReport {
 protected:
  void PassStarted(int) override {}
  void LineTaken(int, std::string_view) override {}
  void BetweenLines() override {
    if (on_between) on_between();
  }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override {
    // Written as reason@line message, the line counted from 1. A failure at the second line starts
    // "4@2"; the stop key there gives "1@2 " with an empty message, so the blank stays.
    ends.push_back(std::to_string(static_cast<int>(why)) + "@" + std::to_string(line) + " " +
                   std::string(message));
  }
  void WindowAwaited(std::string_view, std::string_view, double) override { ++awaited; }

  // Plays `lines`; the failure's message, or "".
  std::string Play(const std::vector<std::string>& lines, PlayOptions options = {}) {
    list.Assign(lines);
    // A new Player for each call, so no shift or stop is carried from one call to the next.
    Player player(list, input, *this);
    player.SetOptions(options);
    try {
      player.Play();
    } catch (const TaviloError& error) {
      return error.what();
    }
    return "";
  }

  FakeDesktopInput input;
  // Another name for a member of input, so input must be declared first.
  FakeDesktopWindows& windows = input.windows;
  EventList list;
  std::vector<std::string> ends;
  std::function<void()> on_between;
  int awaited = 0;
};

// A desktop that cannot tell its windows (Wayland) stops at a WINDOW line
// rather than click blind; WINDOW:NONE, and a run that ignores windows, play.
TEST_F(WindowPlaybackTest, ADesktopWithoutWindowsStopsAtAWindowLine) {
  input.has_windows = false;
  EXPECT_THAT(Play({"MOVE:1:1", "WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10"}),
              HasSubstr("--ignore-windows plays the places as recorded"));
  EXPECT_THAT(ends, ElementsAre(std::to_string(static_cast<int>(PlaybackEnd::Failed)) +
                                "@2 this desktop cannot tell where its windows are, so a WINDOW "
                                "line cannot be followed (--ignore-windows plays the places as "
                                "recorded)"));
  EXPECT_THAT(CallsOf(input), ElementsAre("SetCursorPos(1,1)"));
  PlayOptions blind;
  blind.follow_windows = false;
  // Without following, the line is passed over and the click needs no knowledge of windows.
  EXPECT_EQ(Play({"WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10"}, blind), "");
  EXPECT_EQ(Play({"WINDOW:NONE", "LCLICK:10:10"}), "");
}

TEST_F(WindowPlaybackTest, PlacesAfterTheLineMoveWithItsWindow) {
  // The list runs from the topmost window down. The first has the right title but another class; 7
  // and 8 both match, and 7 is taken because it comes first.
  windows.shown = {Window(1, 0, 0, "Other", "Doc"), Window(7, 300, 250, "Gedit", "Doc"),
                   Window(8, 0, 0, "Gedit", "Doc")};
  windows.active = 7;
  EXPECT_EQ(Play(kGeditTask), "");
  // The task was recorded with its window at 100,100. Now at 300,250 it has moved by 200,150, so
  // the click at 150,150 lands on 350,300 and the move to 160,170 on 360,320. The place 10,10
  // comes before the WINDOW line and is not shifted.
  EXPECT_THAT(CallsOf(input),
              ElementsAre("SetCursorPos(10,10)", "Sleep(10)", "SetCursorPos(350,300)", "LeftDown",
                          "LeftUp", "SetCursorPos(360,320)"))
      << "the topmost window of its class and title; the line before it as recorded";
  EXPECT_TRUE(windows.activated.empty()) << "already active";
}

TEST_F(WindowPlaybackTest, AnotherTitleIsTheOnlyWindowOfItsClass) {
  // Without an exact title, a window that is alone in its class is taken; the title "Doc" in class
  // Term does not count. The shift is 20,-10, so 150,150 becomes 170,140.
  windows.shown = {Window(7, 120, 90, "Gedit", "Doc (modified)"), Window(9, 0, 0, "Term", "Doc")};
  EXPECT_EQ(Play(kGeditTask), "");
  EXPECT_THAT(CallsOf(input),
              ElementsAre("SetCursorPos(10,10)", "Sleep(10)", "SetCursorPos(170,140)", "LeftDown",
                          "LeftUp", "SetCursorPos(180,160)"));
  EXPECT_THAT(windows.activated, ElementsAre(7u)) << "brought up before its click";
}

// Two of the class and neither with the title, or only Tavilo's own: no
// window, and the run stops at the WINDOW line with nothing clicked.
TEST_F(WindowPlaybackTest, NoWindowWithinTheTimeoutStopsTheRunAtItsLine) {
  DesktopWindow own = Window(3, 0, 0, "Gedit", "Doc");
  // Class and title both fit, so only this flag keeps the window from being chosen.
  own.own = true;
  windows.shown = {Window(7, 0, 0, "Gedit", "A"), Window(8, 0, 0, "Gedit", "B"), own};
  PlayOptions options;
  options.window_timeout_seconds = 2;
  EXPECT_EQ(Play(kGeditTask, options), "no window \"Doc\" (Gedit) appeared within 2 s");
  EXPECT_THAT(ends, ElementsAre("4@2 no window \"Doc\" (Gedit) appeared within 2 s"));
  const std::vector<std::string> calls = CallsOf(input);
  EXPECT_EQ(calls.front(), "SetCursorPos(10,10)");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Sleep(40)"), 50) << "2 s, a look each 40 ms";
  // The move before the WINDOW line and the 50 sleeps of the wait make 51.
  EXPECT_EQ(calls.size(), 51u) << "nothing after the line";
  EXPECT_EQ(awaited, 50);
}

TEST_F(WindowPlaybackTest, AWindowThatOpensLateIsWaitedForAndLetDraw) {
  windows.on_poll = [this](int poll) {
    // Polls 1 and 2 find nothing and are followed by a sleep of 40 ms each. Poll 3 finds the
    // window, and 250 ms are then given to it to draw.
    if (poll == 3) windows.shown = {Window(7, 100, 100, "Gedit", "Doc")};
  };
  windows.activates = false;  // it never becomes active
  EXPECT_EQ(Play(kGeditTask), "");
  std::vector<std::string> calls = CallsOf(input);
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              ElementsAre("SetCursorPos(10,10)", "Sleep(40)", "Sleep(40)", "Sleep(250)"));
  // A hundred sleeps of 10 ms make the second, and PAUSE:0 adds one more. A window that does not
  // become active delays the run but does not fail it.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Sleep(10)"), 101)
      << "a second for it to become active, then the pause line";
  EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
              ElementsAre("SetCursorPos(150,150)", "LeftDown", "LeftUp", "SetCursorPos(160,170)"));
}

TEST_F(WindowPlaybackTest, TheStopKeyEndsTheWaitAtOnce) {
  on_between = [this] {
    // The frontend gets its turn inside the wait, after a poll and before its sleep. The fifth
    // poll is thus the last, and only four sleeps are recorded.
    if (windows.polls == 5) input.PressKey("F6");
  };
  EXPECT_EQ(Play(kGeditTask), "");
  EXPECT_THAT(ends, ElementsAre("1@2 "));
  EXPECT_EQ(windows.polls, 5);
  EXPECT_THAT(CallsOf(input), ElementsAre("SetCursorPos(10,10)", "Sleep(40)", "Sleep(40)",
                                          "Sleep(40)", "Sleep(40)"));
}

TEST_F(WindowPlaybackTest, IgnoredWindowsPlayThePlacesAsRecorded) {
  windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  PlayOptions options;
  options.follow_windows = false;
  std::vector<std::string> lines = kGeditTask;
  // When windows are ignored the line is not even read, so its bad text does no harm. The same
  // list fails below once windows are followed.
  lines.push_back("WINDOW:bad");
  EXPECT_EQ(Play(lines, options), "");
  EXPECT_EQ(windows.polls, 0);
  EXPECT_THAT(CallsOf(input),
              ElementsAre("SetCursorPos(10,10)", "Sleep(10)", "SetCursorPos(150,150)", "LeftDown",
                          "LeftUp", "SetCursorPos(160,170)"));
  EXPECT_THAT(Play(lines), HasSubstr("is not a window")) << "followed, it fails";
}

// Each pass begins with the places as recorded, until its WINDOW line.
TEST_F(WindowPlaybackTest, EveryPassStartsUnmoved) {
  windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  windows.active = 7;
  list.Assign(kGeditTask);
  // One Player for both runs, unlike Play, as the shift of the first run must be there to be
  // forgotten. Kept, it would turn 10,10 into 210,160.
  Player player(list, input, *this);
  player.Play();
  input.ClearCalls();
  player.Play();
  EXPECT_EQ(CallsOf(input).front(), "SetCursorPos(10,10)");
}

// A click on the bare desktop after a window plays where it was made,
// whatever the window did; the next window moves places again.
// A minimised window is asked back, and its place taken once it is shown;
// one that never comes back times out as one that never opened.
TEST_F(WindowPlaybackTest, AMinimisedWindowIsRestoredBeforeItsPlaceIsTaken) {
  // A minimised window reports a place far off the screen. Taken as it stands, it would shift the
  // click by -32100 each way.
  DesktopWindow minimised = Window(7, -32000, -32000, "Gedit", "Doc");
  minimised.minimised = true;
  windows.shown = {minimised};
  // The fake does not bring the window up by itself; the poll hook below does so, once the player
  // has asked for it.
  windows.activates = false;
  windows.on_poll = [&](int) {
    if (windows.activated.empty()) return;
    windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};  // restored where it was
    windows.active = 7;
  };
  EXPECT_EQ(Play(kGeditTask), "");
  EXPECT_THAT(windows.activated, ElementsAre(7u));
  const std::vector<std::string> calls = CallsOf(input);
  EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
              ElementsAre("SetCursorPos(350,300)", "LeftDown", "LeftUp", "SetCursorPos(360,320)"))
      << "where it came back";

  windows.on_poll = nullptr;
  windows.shown = {minimised};
  windows.activated.clear();
  PlayOptions options;
  options.window_timeout_seconds = 2.5;
  EXPECT_EQ(Play(kGeditTask, options), "no window \"Doc\" (Gedit) appeared within 2.5 s");
  // The requests fall at 0, 1 and 2 seconds; the wait ends at 2.5, before a fourth.
  EXPECT_THAT(windows.activated, ElementsAre(7u, 7u, 7u)) << "asked again each second";
}

// Before each press, the window of the last WINDOW line is looked at again:
// moved during a pause, the press moves with it; minimised, it is brought
// back; closed, it is awaited, and the run stops at the press's line.
TEST_F(WindowPlaybackTest, EachPressFindsItsWindowWhereItIsNow) {
  // The first click goes to 350,300, as the window stands 200,150 from its recorded place. After
  // the pause a window at 500,50 is 400,-50 away, so 160,160 becomes 560,110; one that stayed
  // gives 360,310.
  const std::vector<std::string> task = {"WINDOW:100:100:200:100:Gedit:Doc", "LCLICK:150:150",
                                         "PAUSE:3000", "MOVE:160:160", "LCLICK:160:160"};
  const DesktopWindow before = Window(7, 300, 250, "Gedit", "Doc");
  DesktopWindow minimised = before;
  minimised.minimised = true;
  const struct {
    const char* what;
    std::vector<DesktopWindow> during_the_pause;
    const char* error;
    const char* second_click;
    int checks;  // of the window alone
  } cases[] = {
      {"stays", {before}, "", "SetCursorPos(360,310)", 2},
      {"moved", {Window(7, 500, 50, "Gedit", "Doc")}, "", "SetCursorPos(560,110)", 2},
      // and once more to see that it came back to rest
      {"minimised", {minimised}, "", "SetCursorPos(360,310)", 3},
      {"closed", {}, "no window \"Doc\" (Gedit) appeared within 1 s", nullptr, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    input.ClearCalls();
    windows.shown = {before};
    windows.active = 7;
    // Counted afresh for the case, since checks is the number of looks at this window in one run.
    windows.described = 0;
    input.on_sleep = [&](uint64_t milliseconds) {
      // PAUSE:3000 sleeps 3010 ms, so the windows change in that pause and not in one of the short
      // waits.
      if (milliseconds == 3010) windows.shown = c.during_the_pause;
    };
    ends.clear();
    PlayOptions options;
    options.window_timeout_seconds = 1;
    EXPECT_EQ(Play(task, options), c.error);
    std::vector<std::string> clicks;
    const std::vector<std::string> calls = CallsOf(input);
    // A press directly follows the cursor move to its place, so the call before LeftDown tells
    // where the click went. Starting at 1 keeps i - 1 in range.
    for (size_t i = 1; i < calls.size(); ++i) {
      if (calls[i] == "LeftDown") clicks.push_back(calls[i - 1]);
    }
    if (c.second_click == nullptr) {
      EXPECT_THAT(clicks, ElementsAre("SetCursorPos(350,300)")) << "no click in another window";
      // The window is missed at the second LCLICK, the fifth line, and not at the WINDOW line,
      // which had found it.
      EXPECT_THAT(ends, ElementsAre(HasSubstr("@5 no window")));
    } else {
      EXPECT_THAT(clicks, ElementsAre("SetCursorPos(350,300)", c.second_click));
    }
    EXPECT_EQ(windows.described, c.checks) << "a check of the window per press, none per move";
  }
  // The hook refers to the loop's c, which is gone by now, so it must not be left to run.
  input.on_sleep = nullptr;
}

TEST_F(WindowPlaybackTest, PlacesInNoWindowPlayAsRecorded) {
  input.windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  input.windows.active = 7;
  EXPECT_EQ(Play({"WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10", "WINDOW:NONE", "LCLICK:900:900",
                  "WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:20:20"}),
            "");
  std::vector<std::string> places;
  for (const std::string& call : CallsOf(input)) {
    // Finding the name at position 0 keeps only the cursor moves; sleeps and button calls drop
    // out.
    if (call.rfind("SetCursorPos", 0) == 0) places.push_back(call);
  }
  // The shift of 300,250 holds for the first click, is dropped at WINDOW:NONE, and is taken again
  // at the next WINDOW line.
  EXPECT_THAT(places, ElementsAre("SetCursorPos(310,260)", "SetCursorPos(900,900)",
                                  "SetCursorPos(320,270)"));
}

}  // namespace
}  // namespace tavilo
