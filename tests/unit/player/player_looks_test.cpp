// The player waiting for LOOK lines' looks over the fake desktop's screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "script/look_data.h"
#include "support/look_pictures.h"

namespace tavilo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

constexpr int kLabel = 0b110101100011;

class LookPlaybackTest : public ::testing::Test, public PlaybackReport {
 protected:
  void SetUp() override {
    // Recorded: a button at 100,100, pressed at its centre, 130,115.
    RgbImage recorded = Canvas(400, 300);
    DrawButton(recorded, 100, 100, kLabel);
    look_line = LookLine(114, 99, Cut(recorded, 114, 99, 32, 32));
    input.screen = Canvas(400, 300);
  }
  void PassStarted(int) override {}
  void LineTaken(int, std::string_view) override {}
  void BetweenLines() override {
    if (between_lines) between_lines();
  }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view) override {
    ends.push_back(std::to_string(static_cast<int>(why)) + "@" + std::to_string(line));
  }
  void LookAwaited(int32_t x, int32_t y, double) override {
    awaited.push_back(std::to_string(x) + ":" + std::to_string(y));
  }
  void LooksNotAwaited() override { ++not_awaited; }
  std::string KeepMissedLook(const RgbImage& recorded_then_shown) override {
    missed = recorded_then_shown;
    return "kept.png";
  }

  // Plays the look, its pause, its click, then a click elsewhere; the
  // failure's message, or "".
  std::string Play(PlayOptions options = {}) {
    list.Assign({"MOVE:130:115", look_line, "PAUSE:0", "LCLICK:130:115", "LCLICK:10:10"});
    Player player(list, input, *this);
    player.SetOptions(options);
    try {
      player.Play();
    } catch (const TaviloError& error) {
      return error.what();
    }
    return "";
  }
  std::vector<std::string> Clicks() const {
    std::vector<std::string> clicks;
    std::string at;
    for (const auto& call : input.Calls()) {
      if (call.kind == FakeDesktopInput::Call::SetCursorPos) at = ToString(call);
      if (call.kind == FakeDesktopInput::Call::Button && call.b) clicks.push_back(at);
    }
    return clicks;
  }

  FakeDesktopInput input;
  EventList list;
  std::string look_line;
  std::vector<std::string> ends;
  std::vector<std::string> awaited;
  int not_awaited = 0;
  RgbImage missed;  // the picture of the look that did not show
  // The frontend's turn, between lines and in each slice of a wait.
  std::function<void()> between_lines;
};

// Found where it was recorded, or moved: the press it guards moves with it,
// and only that press.
TEST_F(LookPlaybackTest, ThePressLandsWhereItsLookIsFound) {
  DrawButton(input.screen, 100, 100, kLabel);
  EXPECT_EQ(Play(), "");
  EXPECT_THAT(Clicks(), ElementsAre("SetCursorPos(130,115)", "SetCursorPos(10,10)"));
  input.ClearCalls();
  input.screen = Canvas(400, 300);
  DrawButton(input.screen, 160, 140, kLabel, 25);  // moved and lighter
  EXPECT_EQ(Play(), "");
  EXPECT_THAT(Clicks(), ElementsAre("SetCursorPos(190,155)", "SetCursorPos(10,10)"));
  EXPECT_THAT(awaited, ElementsAre());
}

// The frontend may load another list, or empty it, while a LOOK line
// waits for its window or its look: the line plays as it was read, and the
// run then meets the list as it is now (a line gone is the list's error).
TEST_F(LookPlaybackTest, AListChangedInAWaitIsNotReadFromTheOldOne) {
  const DesktopWindow editor{7, 0, 0, 400, 300, "Gedit", "Doc"};
  const std::vector<std::string> loaded(300, "MOVE:1:1");
  const struct {
    const char* name;
    bool window_goes;
    bool empties;
    const char* message;
  } cases[] = {{"its window, another list", true, false, ""},
               {"its look, the list emptied", false, true, "List index out of bounds (2)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input.ClearCalls();
    input.screen = Canvas(400, 300);
    input.windows.shown = {editor};
    input.windows.on_poll = nullptr;
    DrawButton(input.screen, 100, 100, kLabel);
    list.Assign({"WINDOW:0:0:400:300:Gedit:Doc", look_line, "PAUSE:0", "LCLICK:130:115"});
    bool changed = false;
    int lines = 0;
    between_lines = [&] {
      // In the LOOK line's wait: after its line's turn, before the next.
      if (++lines <= 2 || changed) return;
      changed = true;
      if (c.empties) {
        list.Clear();
      } else {
        list.Assign(loaded);
      }
      if (c.window_goes) input.windows.shown = {editor};
      DrawButton(input.screen, 100, 100, kLabel);
    };
    if (c.window_goes) {
      input.windows.on_poll = [&](int) {
        if (lines == 2 && !changed) input.windows.shown.clear();
      };
    } else {
      input.screen = Canvas(400, 300);
    }
    Player player(list, input, *this);
    std::string message;
    try {
      player.Play();
    } catch (const TaviloError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(changed) << "the wait let the frontend in";
    EXPECT_THAT(Clicks(), ElementsAre()) << "the old list's click is not played";
  }
  between_lines = nullptr;
}

// A button that comes late is waited for, and its press lands on it.
TEST_F(LookPlaybackTest, ALateLookIsWaitedFor) {
  input.on_screen_read = [this] {
    if (input.ScreenReads() == 6) DrawButton(input.screen, 100, 100, kLabel);
  };
  EXPECT_EQ(Play(), "");
  EXPECT_EQ(input.ScreenReads(), 6);
  EXPECT_EQ(awaited.size(), 5u);
  EXPECT_EQ(awaited.front(), "130:115");
  EXPECT_THAT(Clicks(), ElementsAre("SetCursorPos(130,115)", "SetCursorPos(10,10)"));
}

// What never shows (an identical button far away does not count) stops the
// run at the LOOK line, nothing pressed, with a picture of the look beside
// what the screen showed.
TEST_F(LookPlaybackTest, NothingInTimeStopsAtTheLine) {
  DrawButton(input.screen, 300, 250, kLabel);
  PlayOptions options;
  options.look_timeout_seconds = 0.2;
  const std::string message = Play(options);
  EXPECT_EQ(message,
            "the screen did not show what was recorded near 130:115 "
            "within 0.2 s (recorded, then shown: kept.png)");
  EXPECT_THAT(Clicks(), ElementsAre());
  EXPECT_THAT(ends, ElementsAre("4@2"));
  // The look (32 x 32) beside what the screen showed, a gap between.
  EXPECT_EQ(missed.width, 68);
  EXPECT_EQ(missed.height, 32);
}

// The stop key ends the wait at once.
TEST_F(LookPlaybackTest, TheStopKeyEndsTheWait) {
  input.on_screen_read = [this] {
    if (input.ScreenReads() == 3) input.PressKey("F6");
  };
  EXPECT_EQ(Play(), "");
  EXPECT_EQ(input.ScreenReads(), 3);
  EXPECT_THAT(Clicks(), ElementsAre());
  EXPECT_THAT(ends, ElementsAre("1@2"));
}

// Played blind when asked, or where the desktop cannot read the screen
// (said once).
TEST_F(LookPlaybackTest, BlindWhenAskedOrWhereTheScreenCannotBeRead) {
  PlayOptions blind;
  blind.await_looks = false;
  EXPECT_EQ(Play(blind), "");
  EXPECT_EQ(input.ScreenReads(), 0);
  EXPECT_THAT(Clicks(), ElementsAre("SetCursorPos(130,115)", "SetCursorPos(10,10)"));
  EXPECT_EQ(not_awaited, 0);
  input.screen = RgbImage();
  input.ClearCalls();
  list.Assign({look_line, "LCLICK:130:115", look_line, "LCLICK:130:115"});
  Player player(list, input, *this);
  player.Play();
  EXPECT_EQ(not_awaited, 1);
  EXPECT_THAT(Clicks(), ElementsAre("SetCursorPos(130,115)", "SetCursorPos(130,115)"));
}

}  // namespace
}  // namespace tavilo
