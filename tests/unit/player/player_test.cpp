// The player as the window drives it: Play, the check boxes, F6, closing.
#include "player/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Plays lists through MainWindowCommands, with FakeDesktopInput recording what is injected and
// FakeWindowHost recording what the window is told. A test sets check boxes in host.checked, calls
// StartPlayback and compares the calls, events, log and caption afterwards. Changes in mid-run
// come from host.on_pump, with host.pumps as the clock: the pump runs once before a line is taken,
// so at pump 3 two lines have been played. This list is the default one, loaded by SetUp.
const std::vector<std::string> kExampleList = {"MOVE:100:200", "PAUSE:0",       "MOVE:105:200",
                                               "PAUSE:30",     "PAUSE:20",      "LCLICK:105:200",
                                               "PAUSE:40",     "LCLICK:105:200"};

const std::string kLeftDown = "LeftDown";
const std::string kLeftUp = "LeftUp";

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { list->Assign(kExampleList); }

  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    for (const auto& call : input.Calls()) calls.push_back(ToString(call));
    return calls;
  }
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(host.events.begin(), host.events.end(), event));
  }
  // Turns a thrown TaviloError into its text, so that a run that fails and one that does not can
  // be compared in one table.
  std::string PlayError() {
    try {
      window.StartPlayback();
    } catch (const TaviloError& error) {
      return error.what();
    }
    return "no error";
  }

  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window = MainWindowCommands(input, host);
  // The comma makes WindowOpened run before the list is fetched. It is the window's own list, so
  // assigning to it changes what StartPlayback plays; window, and the fakes it is built on, must
  // be declared first.
  EventList* list = (window.WindowOpened(), window.List());
};

TEST_F(PlayerTest, PlaysTheExampleListWithItsPauses) {
  // Leftovers of an earlier run: the log must lose "old" and the sampling timer must go off.
  host.playback_log = {"old"};
  host.sampling_timer_enabled = true;
  window.StartPlayback();
  // A pause sleeps ten milliseconds longer than its line says: 0 gives 10, 30 gives 40, 20 gives
  // 30 and 40 gives 50.
  EXPECT_THAT(Calls(),
              ElementsAre("SetCursorPos(100,200)", "Sleep(10)", "SetCursorPos(105,200)",
                          "Sleep(40)", "Sleep(30)", "SetCursorPos(105,200)", kLeftDown, kLeftUp,
                          "Sleep(50)", "SetCursorPos(105,200)", kLeftDown, kLeftUp));
  EXPECT_THAT(host.events,
              ElementsAre("ShowInTray(Playing...|Press [F6] to stop playback.)",
                          "ClearLog(PlaybackLog)", "SamplingTimer(off)", "RestoreWindow"));
  EXPECT_THAT(host.playback_log, ElementsAreArray(kExampleList));
  EXPECT_EQ(host.pumps, 8);
  EXPECT_EQ(host.caption, "Tavilo");
  EXPECT_FALSE(window.GetPlayer().StopRequested());
}

TEST_F(PlayerTest, SkipClicksStillMovesAndWaits) {
  host.checked[OptionBox::SkipClicks] = true;
  window.StartPlayback();
  // A skipped click loses its cursor move too, so both LCLICK lines leave no call at all.
  EXPECT_THAT(Calls(), ElementsAre("SetCursorPos(100,200)", "Sleep(10)", "SetCursorPos(105,200)",
                                   "Sleep(40)", "Sleep(30)", "Sleep(50)"));
}

TEST_F(PlayerTest, SkipMovesStillClicksAtTheClickPosition) {
  host.checked[OptionBox::SkipMoves] = true;
  window.StartPlayback();
  EXPECT_THAT(Calls(),
              ElementsAre("Sleep(10)", "Sleep(40)", "Sleep(30)", "SetCursorPos(105,200)", kLeftDown,
                          kLeftUp, "Sleep(50)", "SetCursorPos(105,200)", kLeftDown, kLeftUp));
}

TEST_F(PlayerTest, F6HeldOnALineEndsThePass) {
  host.on_pump = [&] {
    // The third pump comes before the third line, so MOVE:105:200 is neither logged nor played.
    if (host.pumps == 3) input.PressKey("F6");
  };
  window.StartPlayback();
  EXPECT_THAT(Calls(), ElementsAre("SetCursorPos(100,200)", "Sleep(10)"));
  EXPECT_THAT(host.playback_log, ElementsAre("MOVE:100:200", "PAUSE:0"));
  EXPECT_EQ(host.caption, "Stopped");
  EXPECT_TRUE(window.GetPlayer().StopRequested());
  // Restored by the stop and again by the end of the run.
  EXPECT_EQ(Count("RestoreWindow"), 2);
  EXPECT_FALSE(host.minimised);
}

TEST_F(PlayerTest, CyclePlayRepeatsWithAGapUntilF6) {
  host.checked[OptionBox::CyclePlay] = true;
  host.on_pump = [&] {
    // The gap of a list with lines does not pump, so 2 * 8 + 1 = 17 counts lines alone.
    if (host.pumps == 2 * 8 + 1) input.PressKey("F6");  // first line of the third pass
  };
  window.StartPlayback();
  EXPECT_EQ(Count("ShowInTray(Playing...|Press [F6] to stop playback.)"), 3);
  EXPECT_EQ(Count("ClearLog(PlaybackLog)"), 3);
  const auto calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Sleep(5000)"), 3)
      << "the gap follows every pass, also the stopped one";
  EXPECT_EQ(calls.back(), "Sleep(5000)");
  EXPECT_TRUE(window.GetPlayer().StopRequested());
  EXPECT_EQ(host.caption, "Stopped");
}

TEST_F(PlayerTest, LongCyclingRunIsALoopNotARecursion) {
  list->Assign({"MOVE:1:1"});
  host.checked[OptionBox::CyclePlay] = true;
  // The pump runs at the same stack depth in the first pass and the last.
  const char* first_depth = nullptr;
  const char* last_depth = nullptr;
  host.on_pump = [&] {
    const char here = 0;
    if (host.pumps == 1) first_depth = &here;
    // One line gives one pump a pass, so this is pass 10000.
    if (host.pumps == 10000) {
      last_depth = &here;
      input.PressKey("F6");
    }
  };
  window.StartPlayback();
  EXPECT_EQ(first_depth, last_depth);
  // The stop restores the window; the end of a cycling run adds no second restore, unlike the run
  // without cycling that F6 ends.
  EXPECT_EQ(Count("RestoreWindow"), 1);
  // The 9999 full passes make a move and a gap each; the stopped pass makes only its gap, the 1.
  EXPECT_EQ(input.Calls().size(), 2u * 9999 + 1);
}

TEST_F(PlayerTest, OptionsAreReadAtEachStep) {
  host.on_pump = [&] {
    // Pump 7 comes before PAUSE:40, so the first click has been played, the pause still sleeps its
    // 50 ms, and only the last click is skipped.
    if (host.pumps == 7) host.checked[OptionBox::SkipClicks] = true;
  };
  window.StartPlayback();
  EXPECT_THAT(Calls(), ElementsAre("SetCursorPos(100,200)", "Sleep(10)", "SetCursorPos(105,200)",
                                   "Sleep(40)", "Sleep(30)", "SetCursorPos(105,200)", kLeftDown,
                                   kLeftUp, "Sleep(50)"));
}

TEST_F(PlayerTest, PauseLinesAsStored) {
  // The number is read from the seventh character on, after the length of "PAUSE:". Two leading
  // blanks therefore leave "E:50". Ten is then added: 0x10 is 16 and sleeps 26, -10 sleeps 0, and
  // -11 comes to -1 and does not sleep. 2147483647 plus ten is past the 32-bit range and does not
  // sleep either.
  const struct {
    const char* line;
    std::vector<std::string> calls;
    const char* error;
  } cases[] = {
      {"pause:50", {}, "no error"},  // not seen as a pause
      {"PAUSE:0x10", {"Sleep(26)"}, "no error"},
      {"PAUSE:-10", {"Sleep(0)"}, "no error"},
      {"PAUSE:-11", {}, "no error"},  // a negative wait waits nothing
      {"PAUSE:2147483647", {}, "no error"},
      {"  PAUSE:50", {}, "''E:50'' is not a valid integer value"},
      {"PAUSE", {}, "'''' is not a valid integer value"},
      {"PAUSE:", {}, "'''' is not a valid integer value"},
      {"PAUSE:5 ", {}, "''5 '' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The cases share one fixture, so the calls of the case before must go first.
    input.ClearCalls();
    list->Assign({c.line});
    EXPECT_EQ(PlayError(), c.error);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(PlayerTest, AnErrorEndsTheRunWithTheWindowStillMinimised) {
  list->Assign({"MOVE:1:1", "MOVE:1:2:3", "MOVE:5:5"});
  // The second coordinate is all that follows the second colon, so a surplus field spoils the
  // number instead of being dropped.
  EXPECT_EQ(PlayError(), "''2:3'' is not a valid integer value");
  EXPECT_THAT(Calls(), ElementsAre("SetCursorPos(1,1)"));
  EXPECT_TRUE(host.minimised);
  EXPECT_FALSE(window.GetPlayer().StopRequested());
}

TEST_F(PlayerTest, ListEmptiedFromThePumpIsAnIndexError) {
  host.on_pump = [&] {
    if (host.pumps == 2) list->Clear();
  };
  EXPECT_EQ(PlayError(), "List index out of bounds (1)");
  EXPECT_TRUE(host.minimised);
}

TEST_F(PlayerTest, ClosingTheWindowEndsTheRunAtItsNextPump) {
  host.checked[OptionBox::CyclePlay] = true;
  host.on_pump = [&] {
    if (host.pumps == 3) window.WindowMayClose();
  };
  window.StartPlayback();
  // No Sleep(5000) follows although cycling is on: closing ends the run without a gap or another
  // pass.
  EXPECT_THAT(Calls(), ElementsAre("SetCursorPos(100,200)", "Sleep(10)"));
}

TEST_F(PlayerTest, EmptyListWithoutCycleRestoresAtOnce) {
  list->Clear();
  window.StartPlayback();
  EXPECT_THAT(host.events,
              ElementsAre("ShowInTray(Playing...|Press [F6] to stop playback.)",
                          "ClearLog(PlaybackLog)", "SamplingTimer(off)", "RestoreWindow"));
}

TEST_F(PlayerTest, EmptyCyclingRunStaysResponsiveAndStops) {
  list->Clear();
  host.checked[OptionBox::CyclePlay] = true;
  // F6 in the second gap.
  host.on_pump = [&] {
    if (host.pumps == 100 + 10) input.PressKey("F6");
  };
  window.StartPlayback();
  // The second showing proves that the first gap ran out and an empty pass began again before F6
  // was seen.
  EXPECT_EQ(Count("ShowInTray(Playing...|Press [F6] to stop playback.)"), 2);
  EXPECT_EQ(host.caption, "Stopped");
  EXPECT_TRUE(window.GetPlayer().StopRequested());
  EXPECT_FALSE(host.minimised);

  // Unchecking "Cycle play" during the gap ends the run too.
  input.ReleaseKey("F6");
  host.pumps = 0;
  host.caption = "Tavilo";
  host.on_pump = [&] {
    // Pump 3 falls in the first gap, as an empty list has no lines to pump for.
    if (host.pumps == 3) host.checked[OptionBox::CyclePlay] = false;
  };
  window.StartPlayback();
  EXPECT_FALSE(host.minimised);
  EXPECT_EQ(host.caption, "Tavilo");
  EXPECT_FALSE(window.GetPlayer().StopRequested());
}

}  // namespace
}  // namespace tavilo
