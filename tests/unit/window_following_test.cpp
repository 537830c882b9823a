// WINDOW lines: how they read, how a playback follows the window they name
// (over the fake desktop's windows), and when a recording writes them.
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
#include "support/fake_command_line.h"
#include "support/temp_folder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Size is fixed at 200 by 100, the size the playback tests' WINDOW lines name, so a live window
// differs from its recorded one only in place, class or title. The own and minimised marks are not
// set here; tests that need them set them afterwards.
DesktopWindow Window(uint64_t id, int32_t x, int32_t y, const std::string& window_class,
                     const std::string& title) {
  DesktopWindow window;
  window.id = id;
  window.x = x;
  window.y = y;
  window.width = 200;
  window.height = 100;
  window.window_class = window_class;
  window.title = title;
  return window;
}

// Each line goes through an EventList and comes back through WindowOf, as it would in a playback.
// The second row holds LCLICK, MOVE and PAUSE inside its title, and a single step proves that none
// of them is read as an action.
TEST(WindowLineTest, ReadsByItsLeadingKeywordAlone) {
  const struct {
    const char* line;
    int32_t x, y, width, height;
    const char* window_class;
    const char* title;
  } cases[] = {
      {"WINDOW:100:-20:640:480:Gedit:notes.txt - gedit", 100, -20, 640, 480, "Gedit",
       "notes.txt - gedit"},
      // The title is the rest of the line: colons, keywords and blanks too.
      {"WINDOW:1:2:3:4:Zenity:Save LCLICK:5:5 MOVE:9:9 PAUSE:60000 ", 1, 2, 3, 4, "Zenity",
       "Save LCLICK:5:5 MOVE:9:9 PAUSE:60000 "},
      {"window:-1920:0:10:10::", -1920, 0, 10, 10, "", ""},
      {"WINDOW:NONE", 0, 0, 0, 0, "", ""},
      {"Window: none ", 0, 0, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EventList list;
    list.Add(c.line);
    const ReadLine line = list.Line(0);
    // An assertion, not an expectation: the checks below dereference the first step.
    ASSERT_EQ(line.steps.end() - line.steps.begin(), 1) << "nothing else in the line plays";
    EXPECT_EQ(line.steps.begin()->action, StepAction::Window);
    EXPECT_FALSE(line.steps.begin()->failed);
    const WindowStep place = WindowOf(line, *line.steps.begin());
    // A line that names no window has no place to compare; its size and texts are still checked
    // below, and must be zero and empty.
    if (!place.none) {
      EXPECT_EQ(place.x, c.x);
      EXPECT_EQ(place.y, c.y);
    }
    EXPECT_EQ(place.width, c.width);
    EXPECT_EQ(place.height, c.height);
    EXPECT_EQ(place.window_class, c.window_class);
    EXPECT_EQ(place.title, c.title);
    // The expected flag comes from the text of the row itself, in upper case so that " none "
    // counts too. A new row must therefore not have "none" in its class or title.
    EXPECT_EQ(place.none, UpperAsciiCopy(c.line).find("NONE") != std::string::npos);
  }
}

// Reading never throws for these rows: it leaves one step marked as failed, and the reason comes
// out as an error when that step is played. The first row has all four numbers but no class or
// title; those may be empty, yet their colons must be there.
TEST(WindowLineTest, ABadWindowLineFailsWithItsReason) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"WINDOW:1:2:3:4", "'WINDOW:1:2:3:4' is not a window: WINDOW:X:Y:W:H:CLASS:TITLE"},
      {"WINDOW:1:2:3", "'WINDOW:1:2:3' is not a window: WINDOW:X:Y:W:H:CLASS:TITLE"},
      {"WINDOW:x:2:3:4:C:T", "''x'' is not a valid integer value"},
      {"WINDOW:1:2:-3:4:C:T", "'-3x4' is not the size of a window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<LineStep> steps;
    StepDetails details;
    ReadEventLine(c.line, steps, details);
    FakeDesktopInput input;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].failed);
    // The inner catch checks the message and throws the error on, since EXPECT_THROW has to see it
    // leave the block to pass.
    EXPECT_THROW(
        {
          try {
            // The line is put together by hand from its text, the range of its single step and the
            // details that reading filled in, so no list is needed.
            PlayEventLine(input, {c.line, {&steps[0], &steps[0] + 1}, &details}, {});
          } catch (const TaviloError& error) {
            EXPECT_STREQ(error.what(), c.message);
            throw;
          }
        },
        TaviloError);
  }
}

// Class and title are cleaned differently because of where they stand: a colon would end the class
// field, so it becomes "_", while the title runs to the end of the line and may keep its colons.
// Line breaks are dropped from both, so a window's text can't start a second event line.
TEST(WindowLineTest, WrittenAsOneLineOfCleanTextWhateverTheWindowSays) {
  const std::string e_acute = "\xc3\xa9";
  // The single "x" puts each two-byte character at an odd offset. The title has 4201 bytes and 1 +
  // 2 * 2047 = 4095 of them are expected back; one more character would make 4097.
  std::string long_title = "x";  // 1 + 2 * 2100 bytes: the cut falls between characters
  for (int i = 0; i < 2100; ++i) long_title += e_acute;
  const struct {
    std::string window_class;
    std::string title;
    std::string written;  // after "WINDOW:-5:6:7:8:"
  } cases[] = {
      {"a:b", "two\r\nlines", "a_b:twolines"},
      // A class that would add a line of its own.
      {"x\nKEYDOWN:Super_L", "t", "xKEYDOWN_Super_L:t"},
      // Bytes that are no UTF-8 (and an encoded lone surrogate) become U+FFFD.
      {"C", "caf\xe9 bad \xed\xa0\x80",
       "C:caf\xef\xbf\xbd bad \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      // NULs, escapes, tabs, DEL and C1 controls are dropped.
      {std::string("N\0ul", 4), "\x1b]0;owned\x07\tA\x7f\xc2\x9b", "Nul:]0;ownedA"},
      {"C", long_title, "C:" + long_title.substr(0, 1 + 2 * 2047)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string line = WindowLine(-5, 6, 7, 8, c.window_class, c.title);
    EXPECT_EQ(line, "WINDOW:-5:6:7:8:" + c.written);
    // Reading the written line back gives the title as a playback will see it. Cleaning that once
    // more must change nothing, or a recorded title could differ from the same title cleaned at
    // matching time.
    EventList list;
    list.Add(line);
    const WindowStep read = WindowOf(list.Line(0), *list.Steps(0).begin());
    EXPECT_EQ(WindowTitleText(read.title), read.title) << "the rule holds";
  }
}

TEST(WindowLineTest, ALiveWindowMatchesItsRecordingThroughTheSameRules) {
  // The length is given because the text holds a NUL, at which a plain C string would end.
  const std::string title = std::string("caf\xe9\0\x1b[2J", 9);
  const DesktopWindow live = Window(1, 0, 0, "Edit\nor:x", title);
  const std::string line = WindowLine(0, 0, 200, 100, "Edit\nor:x", title);
  EventList list;
  list.Add(line);
  const WindowStep recorded = WindowOf(list.Line(0), *list.Steps(0).begin());
  // This window already has the class in its cleaned form, "Editor_x", which is also what
  // "Edit\nor:x" becomes. With two windows of one class, the class alone can't decide, and only an
  // equal cleaned title finds window 1.
  const DesktopWindow other = Window(2, 0, 0, "Editor_x", "other");
  DesktopWindow found;
  ASSERT_TRUE(FindRecordedWindow({other, live}, recorded.window_class, recorded.title, found));
  EXPECT_EQ(found.id, 1u) << "by its title, not as the only one of its class";
  // A line written by hand (or before the rules) with a tab in its title.
  ASSERT_TRUE(
      FindRecordedWindow({other, Window(3, 0, 0, "Editor_x", "ab")}, "Editor_x", "a\tb", found));
  // The tab is dropped from the line's title as well, so "a\tb" is compared as "ab".
  EXPECT_EQ(found.id, 3u);
}

// The fixture is itself the report the player calls. It keeps how runs ended and how often a
// window was awaited, and lets a test step in through on_between while a line is still waiting.
class WindowPlaybackTest : public ::testing::Test, public PlaybackReport {
 protected:
  void PassStarted(int) override {}
  void LineTaken(int, std::string_view) override {}
  void BetweenLines() override {
    if (on_between) on_between();
  }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override {
    // An end is kept as REASON@LINE MESSAGE, with the reason as its enum number and lines counted
    // from 1. A stop by key has no message, which leaves a blank at the end, as in "1@2 ".
    ends.push_back(std::to_string(static_cast<int>(why)) + "@" + std::to_string(line) + " " +
                   std::string(message));
  }
  void WindowAwaited(std::string_view, std::string_view, double) override { ++awaited; }

  // Plays `lines`; the failure's message, or "".
  std::string Play(const std::vector<std::string>& lines, PlayOptions options = {}) {
    // Each call replaces the list and makes a new Player, but the fake input keeps its calls from
    // one Play to the next; a test that plays twice must clear them or look only at the last ones.
    list.Assign(lines);
    Player player(list, input, *this);
    player.SetOptions(options);
    try {
      player.Play();
    } catch (const TaviloError& error) {
      return error.what();
    }
    // An empty result means only that nothing was thrown: a run ended by the stop key gives it
    // too, so such a test has to look at `ends`.
    return "";
  }

  FakeDesktopInput input;
  // Another name for the input's own windows, so what a test sets here is what the player finds.
  // It has to stay declared after `input`.
  FakeDesktopWindows& windows = input.windows;
  EventList list;
  std::vector<std::string> ends;
  std::function<void()> on_between;
  int awaited = 0;
};

// Places were recorded with the window at 100,100. With the window now at 300,250 the shift is
// 200,150, so the click at 150,150 goes to 350,300 and the last move from 160,170 to 360,320. The
// first move stands before the WINDOW line and is never shifted. PAUSE:0 shows up in the calls as
// Sleep(10).
const std::vector<std::string> kTask = {"MOVE:10:10", "WINDOW:100:100:200:100:Gedit:Doc", "PAUSE:0",
                                        "LCLICK:150:150", "MOVE:160:170"};

TEST_F(WindowPlaybackTest, PlacesAfterTheLineMoveWithItsWindow) {
  // The list runs from the topmost window down. Window 1 has the title but another class, and 7
  // and 8 both match, so the first of those is taken.
  windows.shown = {Window(1, 0, 0, "Other", "Doc"), Window(7, 300, 250, "Gedit", "Doc"),
                   Window(8, 0, 0, "Gedit", "Doc")};
  windows.active = 7;
  EXPECT_EQ(Play(kTask), "");
  EXPECT_THAT(CallsOf(input),
              ElementsAre("SetCursorPos(10,10)", "Sleep(10)", "SetCursorPos(350,300)", "LeftDown",
                          "LeftUp", "SetCursorPos(360,320)"))
      << "the topmost window of its class and title; the line before it as recorded";
  EXPECT_TRUE(windows.activated.empty()) << "already active";
}

TEST_F(WindowPlaybackTest, AnotherTitleIsTheOnlyWindowOfItsClass) {
  // No window has both class and title, so the only Gedit is taken in spite of its title; the Term
  // window does not count, though its title is equal. The shift is 20,-10, which takes 150,150 to
  // 170,140.
  windows.shown = {Window(7, 120, 90, "Gedit", "Doc (modified)"), Window(9, 0, 0, "Term", "Doc")};
  EXPECT_EQ(Play(kTask), "");
  EXPECT_THAT(CallsOf(input),
              ElementsAre("SetCursorPos(10,10)", "Sleep(10)", "SetCursorPos(170,140)", "LeftDown",
                          "LeftUp", "SetCursorPos(180,160)"));
  EXPECT_THAT(windows.activated, ElementsAre(7u)) << "brought up before its click";
}

// Two of the class and neither with the title, or only Tavilo's own: no
// window, and the run stops at the WINDOW line with nothing clicked.
TEST_F(WindowPlaybackTest, NoWindowWithinTheTimeoutStopsTheRunAtItsLine) {
  // This one matches both class and title, so only its own mark keeps it from being chosen.
  DesktopWindow own = Window(3, 0, 0, "Gedit", "Doc");
  own.own = true;
  // Two other windows of the class with different titles leave the choice open, and the player
  // waits instead of guessing.
  windows.shown = {Window(7, 0, 0, "Gedit", "A"), Window(8, 0, 0, "Gedit", "B"), own};
  PlayOptions options;
  options.window_timeout_seconds = 2;
  EXPECT_EQ(Play(kTask, options), "no window \"Doc\" (Gedit) appeared within 2 s");
  EXPECT_THAT(ends, ElementsAre("4@2 no window \"Doc\" (Gedit) appeared within 2 s"));
  const std::vector<std::string> calls = CallsOf(input);
  EXPECT_EQ(calls.front(), "SetCursorPos(10,10)");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Sleep(40)"), 50) << "2 s, a look each 40 ms";
  // One move before the line and 50 sleeps of 40 ms make 51 calls, so no click or later move was
  // played.
  EXPECT_EQ(calls.size(), 51u) << "nothing after the line";
  // The report hears of the wait once for each look that finds nothing.
  EXPECT_EQ(awaited, 50);
}

TEST_F(WindowPlaybackTest, AWindowThatOpensLateIsWaitedForAndLetDraw) {
  windows.on_look = [this](int look) {
    // The first two looks miss and the third finds the window, hence the two sleeps of 40 ms. The
    // sleep of 250 ms after them is given only to a window that had to be waited for.
    if (look == 3) windows.shown = {Window(7, 100, 100, "Gedit", "Doc")};
  };
  // The wait for it to become active is bounded: 100 sleeps of 10 ms, after which the run goes on
  // and clicks anyway. PAUSE:0 adds the 101st.
  windows.activates = false;  // it never becomes active
  EXPECT_EQ(Play(kTask), "");
  std::vector<std::string> calls = CallsOf(input);
  EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              ElementsAre("SetCursorPos(10,10)", "Sleep(40)", "Sleep(40)", "Sleep(250)"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Sleep(10)"), 101)
      << "a second for it to become active, then the pause line";
  EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
              ElementsAre("SetCursorPos(150,150)", "LeftDown", "LeftUp", "SetCursorPos(160,170)"));
}

TEST_F(WindowPlaybackTest, TheStopKeyEndsTheWaitAtOnce) {
  on_between = [this] {
    // The report is called between looks as well as between lines, and this is how a key can end
    // the wait. Pressed after the fifth look, it leaves four sleeps and no sixth look.
    if (windows.looks == 5) input.PressKey("F6");
  };
  // Stopping is no error, so there is no message.
  EXPECT_EQ(Play(kTask), "");
  EXPECT_THAT(ends, ElementsAre("1@2 "));
  EXPECT_EQ(windows.looks, 5);
  EXPECT_THAT(CallsOf(input), ElementsAre("SetCursorPos(10,10)", "Sleep(40)", "Sleep(40)",
                                          "Sleep(40)", "Sleep(40)"));
}

TEST_F(WindowPlaybackTest, IgnoredWindowsPlayThePlacesAsRecorded) {
  windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  PlayOptions options;
  // With following off, WINDOW lines are skipped before their content matters: no window is looked
  // up, and even the malformed one added below does not fail.
  options.follow_windows = false;
  std::vector<std::string> lines = kTask;
  lines.push_back("WINDOW:bad");
  EXPECT_EQ(Play(lines, options), "");
  EXPECT_EQ(windows.looks, 0);
  EXPECT_THAT(CallsOf(input),
              ElementsAre("SetCursorPos(10,10)", "Sleep(10)", "SetCursorPos(150,150)", "LeftDown",
                          "LeftUp", "SetCursorPos(160,170)"));
  // The default options follow windows again, and now the malformed last line fails the run.
  EXPECT_THAT(Play(lines), HasSubstr("is not a window")) << "followed, it fails";
}

// Each pass begins with the places as recorded, until its WINDOW line.
TEST_F(WindowPlaybackTest, EveryPassStartsUnmoved) {
  windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  windows.active = 7;
  list.Assign(kTask);
  // One Player plays both passes, so a shift kept in it would show: the second pass would then
  // start at 210,160 and not at 10,10.
  Player player(list, input, *this);
  player.Play();
  // Cleared so that the front call is the first of the second pass.
  input.ClearCalls();
  player.Play();
  EXPECT_EQ(CallsOf(input).front(), "SetCursorPos(10,10)");
}

// A click on the bare desktop after a window plays where it was made,
// whatever the window did; the next window moves places again.
// A minimised window is asked back, and its place taken once it is shown;
// one that never comes back times out as one that never opened.
TEST_F(WindowPlaybackTest, AMinimisedWindowIsRestoredBeforeItsPlaceIsTaken) {
  // Taking the place while the window is minimised would shift the click at 150,150 to
  // -31950,-31950, so the player has to wait for the restored place.
  DesktopWindow minimised = Window(7, -32000, -32000, "Gedit", "Doc");
  minimised.minimised = true;
  windows.shown = {minimised};
  // The fake is not to activate the window by itself; the hook below brings it back at the first
  // look after the player has asked for it.
  windows.activates = false;
  windows.on_look = [&](int) {
    if (windows.activated.empty()) return;
    windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};  // restored where it was
    windows.active = 7;
  };
  EXPECT_EQ(Play(kTask), "");
  EXPECT_THAT(windows.activated, ElementsAre(7u));
  const std::vector<std::string> calls = CallsOf(input);
  EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
              ElementsAre("SetCursorPos(350,300)", "LeftDown", "LeftUp", "SetCursorPos(360,320)"))
      << "where it came back";

  // Without the hook the window stays minimised, however often it is asked for.
  windows.on_look = nullptr;
  windows.shown = {minimised};
  windows.activated.clear();
  PlayOptions options;
  // Requests at the start, after 1 s and after 2 s fit into 2.5 s, which makes the three
  // activations expected below.
  options.window_timeout_seconds = 2.5;
  EXPECT_EQ(Play(kTask, options), "no window \"Doc\" (Gedit) appeared within 2.5 s");
  EXPECT_THAT(windows.activated, ElementsAre(7u, 7u, 7u)) << "asked again each second";
}

// Before each press, the window of the last WINDOW line is looked at again:
// moved during a pause, the press moves with it; minimised, it is brought
// back; closed, it is awaited, and the run stops at the press's line.
TEST_F(WindowPlaybackTest, EachPressFindsItsWindowWhereItIsNow) {
  // The first click finds the window at 300,250 and lands on 350,300. The second lands on 360,310
  // if the window stayed, and on 560,110 if it moved to 500,50, a shift of 400,-50.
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
    // One look for each of the two presses, and none for the MOVE between them.
    int looks;  // at the window alone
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
    // All rows share the fixture's input, so windows, counters and calls are put back before each
    // one.
    windows.shown = {before};
    windows.active = 7;
    windows.described = 0;
    input.on_sleep = [&](uint64_t milliseconds) {
      // PAUSE:3000 sleeps 3010 ms, a length no other step here has, so the windows change exactly
      // between the first click and the second.
      if (milliseconds == 3010) windows.shown = c.during_the_pause;
    };
    ends.clear();
    PlayOptions options;
    options.window_timeout_seconds = 1;
    EXPECT_EQ(Play(task, options), c.error);
    std::vector<std::string> clicks;
    const std::vector<std::string> calls = CallsOf(input);
    for (size_t i = 1; i < calls.size(); ++i) {
      // A click's place is the cursor call just before its LeftDown; the loop starts at 1 so that
      // there is always a call before.
      if (calls[i] == "LeftDown") clicks.push_back(calls[i - 1]);
    }
    if (c.second_click == nullptr) {
      EXPECT_THAT(clicks, ElementsAre("SetCursorPos(350,300)")) << "no click in another window";
      EXPECT_THAT(ends, ElementsAre(HasSubstr("@5 no window")));
    } else {
      EXPECT_THAT(clicks, ElementsAre("SetCursorPos(350,300)", c.second_click));
    }
    EXPECT_EQ(windows.described, c.looks) << "a look at the window per press, none per move";
  }
  // The hook refers to the loop's row, which is gone by now, while the input lives on.
  input.on_sleep = nullptr;
}

TEST_F(WindowPlaybackTest, PlacesInNoWindowPlayAsRecorded) {
  input.windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  input.windows.active = 7;
  // Recorded at 0,0, the window now at 300,250 shifts 10,10 to 310,260. WINDOW:NONE takes the
  // shift away, so 900,900 stays, and the next WINDOW line sets it again.
  EXPECT_EQ(Play({"WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10", "WINDOW:NONE", "LCLICK:900:900",
                  "WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:20:20"}),
            "");
  std::vector<std::string> places;
  for (const std::string& call : CallsOf(input)) {
    if (call.rfind("SetCursorPos", 0) == 0) places.push_back(call);
  }
  EXPECT_THAT(places, ElementsAre("SetCursorPos(310,260)", "SetCursorPos(900,900)",
                                  "SetCursorPos(320,270)"));
}

// The window's Play follows the lines too, and its error box tells of a
// window that never came.
TEST(WindowFollowingWindowTest, TheWindowsPlayFollowsAndTimesOut) {
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  input.windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  input.windows.active = 7;
  window.List()->Assign(kTask);
  window.StartPlayback();
  // Index 2 is the click's move, after the first move and the sleep of PAUSE:0.
  EXPECT_EQ(CallsOf(input)[2], "SetCursorPos(350,300)");
  input.windows.shown.clear();
  try {
    window.StartPlayback();
    // Reached only if the second run throws nothing; without this the test would pass with no
    // check made.
    ADD_FAILURE() << "no error";
  } catch (const TaviloError& error) {
    // No options are set here, so the 10 s is the timeout the main window plays with by default.
    EXPECT_STREQ(error.what(), "no window \"Doc\" (Gedit) appeared within 10 s");
  }
}

// A Load clicked while Play waits for a window puts another list in place;
// the line being played is not read from the old one after the wait.
TEST(WindowFollowingWindowTest, ALoadDuringAWindowWaitReadsNoFreedLine) {
  TempFolder folder;
  std::string file;
  // 2000 lines against the two assigned below, so the count at the end tells whether the load took
  // place.
  for (int i = 0; i < 1000; ++i) file += "MOVE:1:1\r\nWINDOW:0:0:10:10:Gedit:Doc\r\n";
  WriteBytes("events.txt", file);
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  window.List()->Assign({"WINDOW:0:0:10:10:Gedit:Doc", "MOVE:5:5"});
  int pumps = 0;  // the first comes before the first line
  host.on_pump = [&] {
    // The second pump comes during the wait of the first WINDOW line. Once the window is shown
    // this returns at once, so the list is loaded a single time.
    if (++pumps < 2 || !input.windows.shown.empty()) return;
    window.LoadList();
    input.windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
    input.windows.active = 7;
  };
  window.StartPlayback();
  EXPECT_EQ(window.List()->Count(), 2000);
  // The loaded MOVE:1:1 shifted by 300,250; the replaced list's MOVE:5:5 would have given 305,255.
  EXPECT_EQ(CallsOf(input).back(), "SetCursorPos(301,251)") << "the loaded list's line 2";
}

class WindowRecordingTest : public ::testing::Test, public RecordingReport {
 protected:
  void RecordingStarted() override {}
  void LinesWritten(const EventList&, int) override {}
  void RecordingStopped() override {}

  // Can be called again within a test: a new recording starts with an empty list, so events of the
  // one before are gone.
  void Start(bool windows_too) {
    RecordOptions options;
    options.keys = true;
    options.windows = windows_too;
    recorder.SetOptions(options);
    recorder.Record();
    recorder.Tick();
  }
  void ClickAt(int32_t x, int32_t y) {
    input.MovePointer(x, y);
    input.Press(kLeftButton);
    // Ticked while the button is still down: the press alone is enough for the LCLICK line, and
    // the release waits for the next tick.
    recorder.Tick();
    input.Release(kLeftButton);
  }
  void Key(const char* name) {
    input.Happen({InputEvent::Kind::KeyDown, name, 0, 0});
    input.Happen({InputEvent::Kind::KeyUp, name, 0, 0});
    recorder.Tick();
  }
  // The lines less moves and pauses.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const std::string& line : list.Lines()) {
      if (line.rfind("MOVE", 0) != 0 && line.rfind("PAUSE", 0) != 0) events.push_back(line);
    }
    return events;
  }

  FakeDesktopInput input;
  FakeDesktopWindows& windows = input.windows;
  EventList list;
  // Built from the list and the input, so it has to stay declared after both.
  Recorder recorder{list, input, *this};
};

TEST_F(WindowRecordingTest, AWindowLineWhenTheTargetChanges) {
  DesktopWindow terminal = Window(9, 0, 400, "Term", "bash");
  // Clicks in an own window are still written, but without a WINDOW line.
  terminal.own = true;
  windows.shown = {Window(1, 0, 0, "Gedit", "Doc"), Window(2, 300, 0, "Zenity", "Ask"), terminal};
  // Keys belong to the active window and clicks to the one under the pointer. Clicking does not
  // change the active window here, so key "b" after the click in Zenity needs Gedit's WINDOW line
  // again.
  windows.active = 1;
  Start(true);
  ClickAt(10, 10);
  ClickAt(20, 20);  // the same window
  Key("a");         // focused: the same
  ClickAt(310, 10);
  Key("b");  // back to the focused one
  // The same window at another place needs a new line, since later places would otherwise be
  // shifted from the old one.
  windows.shown[0].x = 5;
  Key("c");           // it moved
  ClickAt(50, 450);   // Tavilo's own terminal
  // No window lies under 900,900, which is written as WINDOW:NONE, once for both clicks.
  ClickAt(900, 900);  // the bare desktop
  ClickAt(910, 900);
  ClickAt(10, 10);  // back in the window
  EXPECT_THAT(Events(),
              ElementsAre("WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10", "LCLICK:20:20",
                          "KEYDOWN:a", "KEYUP:a", "WINDOW:300:0:200:100:Zenity:Ask",
                          "LCLICK:310:10", "WINDOW:0:0:200:100:Gedit:Doc", "KEYDOWN:b", "KEYUP:b",
                          "WINDOW:5:0:200:100:Gedit:Doc", "KEYDOWN:c", "KEYUP:c", "LCLICK:50:450",
                          "WINDOW:NONE", "LCLICK:900:900", "LCLICK:910:900",
                          "WINDOW:5:0:200:100:Gedit:Doc", "LCLICK:10:10"));
  // The WINDOW line comes before the pause of its event.
  const std::vector<std::string> lines = list.Lines();
  const auto first = std::find(lines.begin(), lines.end(), "WINDOW:0:0:200:100:Gedit:Doc");
  // In this order a playback finds the window first and only then pauses and clicks.
  EXPECT_EQ(*(first + 1), "PAUSE:0");
  EXPECT_EQ(*(first + 2), "LCLICK:10:10");
}

TEST_F(WindowRecordingTest, NoneWithoutTheOptionAndNoneLeftByCtrlC) {
  windows.shown = {Window(1, 0, 0, "Gedit", "Doc"), Window(2, 300, 0, "Term", "bash")};
  windows.active = 1;
  Start(false);
  ClickAt(10, 10);
  EXPECT_THAT(Events(), ElementsAre("LCLICK:10:10"));

  Start(true);
  ClickAt(10, 10);
  // The change of the active window would bring a WINDOW line for Term with the Ctrl+C.
  // Finish(true) has to take that line away along with the keys, so the recording ends with the
  // click.
  windows.active = 2;  // the terminal, where Ctrl+C is typed
  input.Happen({InputEvent::Kind::KeyDown, "Control_L", 0, 0});
  input.Happen({InputEvent::Kind::KeyDown, "c", 0, 0});
  recorder.Tick();
  recorder.Finish(true);
  EXPECT_THAT(Events(), ElementsAre("WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10"));
}

}  // namespace
}  // namespace tavilo
