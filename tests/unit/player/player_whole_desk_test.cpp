// The player over the fake desktop with keys, wheels and side buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;

// Plays lines of keys, wheels and side buttons straight through a Player and compares the exact
// calls that reach FakeDesktopInput. The fixture is its own PlaybackReport: it ignores the reports
// except BetweenLines, which hands control to a hook a test may set to act in mid-run. Play
// returns the calls of one run, and the text of an error is kept in failure beside them, so a test
// can check both what was injected and why the run ended.
class WholeDeskPlaybackTest : public ::testing::Test, public PlaybackReport {
 protected:
  void PassStarted(int) override {}
  void LineTaken(int, std::string_view) override {}
  void BetweenLines() override {
    if (between_lines) between_lines();
  }
  void PlaybackStopped(PlaybackEnd, int, std::string_view) override {}

  std::vector<std::string> Play(const std::vector<std::string>& lines,
                                const PlayOptions& options = {}) {
    // Only the calls of this run are returned, including those made before a failure. The failure
    // text is not reset here, so a caller that plays several bad lines must clear it.
    input.ClearCalls();
    list->Assign(lines);
    player.SetOptions(options);
    try {
      player.Play();
    } catch (const TaviloError& error) {
      failure = error.what();
    }
    std::vector<std::string> calls;
    for (const auto& call : input.Calls()) calls.push_back(ToString(call));
    return calls;
  }

  std::function<void()> between_lines;
  std::string failure;
  FakeDesktopInput input;
  std::unique_ptr<EventList> list = std::make_unique<EventList>();
  // Built from *list and input, so it stays declared after them. One Player serves all the runs of
  // a test.
  Player player{*list, input, *this};
};

TEST_F(WholeDeskPlaybackTest, EachKindPlaysAndNothingElse) {
  // Names reach the desktop as the line spells them. Case does not matter when a release is
  // matched to its press: KEYUP:a settles KEYDOWN:A, or another KeyUp would follow at the end.
  // KEYUP:Up is injected though nothing pressed it.
  EXPECT_THAT(
      Play({"KEYDOWN:Pause", "KEYDOWN:shift_L", "KEYDOWN:A", "KEYUP:a", "KEYUP:Shift_L",
            "KEYUP:Pause", "WHEEL:10:20:3", "hwheel:30:40:-2", "X1CLICK:5:6", "X2DOWN:7:8",
            "X2UP:9:9", "KEYUP:Up"}),
      ElementsAre("KeyDown(Pause)", "KeyDown(shift_L)", "KeyDown(A)", "KeyUp(a)", "KeyUp(Shift_L)",
                  "KeyUp(Pause)", "SetCursorPos(10,20)", "Wheel(3)", "SetCursorPos(30,40)",
                  "HWheel(-2)", "SetCursorPos(5,6)", "X1Down", "X1Up", "SetCursorPos(7,8)",
                  "X2Down", "SetCursorPos(9,9)", "X2Up", "KeyUp(Up)"))
      << "no wait for Pause, no button for Up";
  EXPECT_EQ(failure, "");
}

TEST_F(WholeDeskPlaybackTest, SkipOptions) {
  const std::vector<std::string> lines = {"KEYDOWN:a", "KEYUP:a", "WHEEL:1:1:1", "X1CLICK:2:2",
                                          "LCLICK:3:3"};
  PlayOptions skip_keys;
  skip_keys.skip_keys = true;
  EXPECT_THAT(Play(lines, skip_keys),
              ElementsAre("SetCursorPos(1,1)", "Wheel(1)", "SetCursorPos(2,2)", "X1Down", "X1Up",
                          "SetCursorPos(3,3)", "LeftDown", "LeftUp"));
  PlayOptions skip_clicks;
  skip_clicks.skip_clicks = true;
  // Wheel lines count as clicks here: neither the turn nor its cursor move is played.
  EXPECT_THAT(Play(lines, skip_clicks), ElementsAre("KeyDown(a)", "KeyUp(a)"));
}

TEST_F(WholeDeskPlaybackTest, BadLinesStopTheRunAtThemBeforeAnythingIsInjected) {
  // The place in "WHEEL:1:2:x" is good, yet the cursor does not move, because a line is read whole
  // before it acts. The last number takes the rest of the line, hence "3:4".
  const struct {
    const char* line;
    const char* failure;
  } cases[] = {
      {"KEYDOWN:no_such_key", "'no_such_key' is not the name of a key"},
      {"KEYDOWN:", "'' is not the name of a key"},
      {"WHEEL:1:2", "'''' is not a valid integer value"},
      {"WHEEL:1:2:x", "''X'' is not a valid integer value"},
      {"WHEEL:1:2:3:4", "''3:4'' is not a valid integer value"},
      {"WHEEL:1:2:10001", "'10001' notches is more than 10000 in one line"},
      {"X1CLICK:1", "'''' is not a valid integer value"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.line);
    // Play sets this only on an error, so a text left from the case before could pass for this
    // one's.
    failure.clear();
    EXPECT_THAT(Play({test.line}), ElementsAre());
    EXPECT_EQ(failure, test.failure);
  }
}

// However a run ends, what its lines put down goes up: the keys, then the
// buttons, each the last pressed first.
TEST_F(WholeDeskPlaybackTest, ARunLeavesNoKeyOrButtonDown) {
  const std::vector<std::string> lines = {"KEYDOWN:Control_L", "KEYDOWN:c", "X1DOWN:1:1",
                                          "LDOWN:2:2",         "KEYUP:c",   "MOVE:x:1"};
  // KEYUP:c has already let c go, so only Control_L is left among the keys. LDOWN came after
  // X1DOWN, so the left button goes up first.
  EXPECT_THAT(Play(lines), ElementsAre("KeyDown(Control_L)", "KeyDown(c)", "SetCursorPos(1,1)",
                                       "X1Down", "SetCursorPos(2,2)", "LeftDown", "KeyUp(c)",
                                       "KeyUp(Control_L)", "LeftUp", "X1Up"))
      << "a bad line";
  between_lines = [&] {
    // Two calls are the two key presses, so the stop falls before X1DOWN and there is no button to
    // release.
    if (input.Calls().size() == 2) player.RequestStop();
  };
  EXPECT_THAT(Play(lines),
              ElementsAre("KeyDown(Control_L)", "KeyDown(c)", "KeyUp(c)", "KeyUp(Control_L)"))
      << "a stop";
}

}  // namespace
}  // namespace tavilo
