// What the recorder reports to its frontend.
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

// Each log entry is one callback, with an event and its pause line joined, so the final match
// checks order as well as content.
TEST(RecorderReportsTest, StartLinesAndTheStopKeyOfTheOptions) {
  FakeDesktopInput input;
  ReportLog report;
  auto list = std::make_unique<EventList>();
  Recorder recorder(*list, input, report);
  RecordOptions options;
  options.stop_key = FindKeyName("F6");
  options.tick_milliseconds = 25;
  recorder.SetOptions(options);
  recorder.Record();
  input.MovePointer(1, 2);
  EXPECT_TRUE(recorder.Tick());
  // Nothing changed, so this tick only adds its 25 ms interval, which the next press writes as
  // PAUSE:25.
  EXPECT_TRUE(recorder.Tick());
  input.Press(kRightButton);
  input.PressKey("F9");  // not this recording's stop key
  EXPECT_TRUE(recorder.Tick());
  // The right button is still held here, so the last tick writes no second RCLICK. The stop is
  // reported before that tick's move.
  input.PressKey("F6");
  input.MovePointer(3, 4);
  EXPECT_FALSE(recorder.Tick()) << "stopped, and still sampled";
  EXPECT_THAT(report.log,
              ElementsAre("started", "wrote MOVE:1:2 PAUSE:0", "wrote PAUSE:25 RCLICK:1:2",
                          "stopped by the key", "wrote MOVE:3:4 PAUSE:0"));
}

}  // namespace
}  // namespace tavilo
