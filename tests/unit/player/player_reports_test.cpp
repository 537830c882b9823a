// What the player reports to its frontend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "support/report_log.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;

class PlayerReportsTest : public ::testing::Test {
 protected:
  FakeDesktopInput input;
  ReportLog report;
  std::unique_ptr<EventList> list = std::make_unique<EventList>();
  // Built from *list, input and report, so it must stay declared below them: members are
  // initialised in that order.
  Player player{*list, input, report};
};

TEST_F(PlayerReportsTest, PassesLinesAndTheEnd) {
  list->Assign({"MOVE:1:1", "PAUSE:0", "LCLICK:2:2"});
  player.Play();
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "line 1 PAUSE:0",
                                      "line 2 LCLICK:2:2", "ended: list end at 3"));
  EXPECT_FALSE(player.StopRequested());
}

TEST_F(PlayerReportsTest, AFailingLineIsReportedWithItsNumberAndThrownOn) {
  list->Assign({"LDOWN:1:1", "MOVE:1:x", "MOVE:5:5"});
  EXPECT_THROW(player.Play(), TaviloError);
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 LDOWN:1:1", "line 1 MOVE:1:x",
                                      "ended: failed at 2: ''X'' is not a valid integer value"));
  EXPECT_EQ(ToString(input.Calls().back()), "LeftUp") << "the button it put down goes up";
}

TEST_F(PlayerReportsTest, AStopKeyOfItsOwn) {
  list->Assign({"MOVE:1:1", "MOVE:2:2"});
  PlayOptions options;
  options.stop_key = FindKeyName("F9");
  player.SetOptions(options);
  input.PressKey("F6");  // not this run's stop key
  report.between_lines = [&] {
    if (report.log.size() == 2) input.PressKey("F9");
  };
  player.Play();
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "ended: stop key at 1"));
  EXPECT_TRUE(player.StopRequested());
  EXPECT_EQ(input.KeyStateReads("F6"), 0);
}

// A stop asked for during a wait (as the command line does on F6 or Ctrl+C)
// ends the run before its next line, also in the gap of a cycling run,
// without another pass.
TEST_F(PlayerReportsTest, AStopRequestedDuringAWait) {
  list->Assign({"MOVE:1:1", "PAUSE:100", "MOVE:2:2"});
  input.on_sleep = [&](uint64_t) { player.RequestStop(); };
  player.Play();
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "line 1 PAUSE:100",
                                      "ended: stop request at 2"));

  report.log.clear();
  PlayOptions options;
  options.cycle = true;
  player.SetOptions(options);
  input.on_sleep = [&](uint64_t milliseconds) {
    // The sleep of the pause line does not match, so all three lines play first; the request left
    // by the first run does not carry over.
    if (milliseconds == kCycleGapMilliseconds) player.RequestStop();
  };
  player.Play();
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "line 1 PAUSE:100",
                                      "line 2 MOVE:2:2", "ended: stop request at 0"));
  EXPECT_TRUE(player.StopRequested());
}

}  // namespace
}  // namespace tavilo
