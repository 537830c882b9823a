// The recorder writing drags: a press moved far enough while held.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "support/null_recording_report.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each tick: where the pointer is and whether the left button is held.
struct Tick {
  int x;
  int y;
  bool left;
};

class DragRecordingTest : public ::testing::Test {
 protected:
  // A recording of its own each time, from a recorder that never ran.
  std::vector<std::string> Record(const std::vector<Tick>& ticks) {
    input = FakeDesktopInput();
    list = std::make_unique<EventList>();
    Recorder recorder{*list, input, report};
    RecordOptions options;
    options.drags = true;
    recorder.SetOptions(options);
    recorder.Record();
    for (const Tick& tick : ticks) {
      input.MovePointer(tick.x, tick.y);
      if (tick.left && !input.IsHeld(kLeftButton)) input.Press(kLeftButton);
      if (!tick.left && input.IsHeld(kLeftButton)) input.Release(kLeftButton);
      recorder.Tick();
    }
    return list->Lines();
  }

  // Drags are the command line's; nothing here looks at the reports.
  NullRecordingReport report;
  FakeDesktopInput input;
  std::unique_ptr<EventList> list;
};

TEST_F(DragRecordingTest, ThePressStaysAClickBelowTheDistance) {
  const struct {
    std::vector<Tick> ticks;
    std::vector<std::string> lines;
  } cases[] = {
      // Held still, then released: the click the window writes.
      {{{10, 10, false}, {10, 10, true}, {10, 10, true}, {10, 10, false}},
       {"MOVE:10:10", "PAUSE:0", "PAUSE:0", "LCLICK:10:10"}},
      // Three pixels away in X and Y while held: still a click.
      {{{10, 10, false}, {10, 10, true}, {13, 7, true}, {13, 7, false}},
       {"MOVE:10:10", "PAUSE:0", "PAUSE:0", "LCLICK:10:10", "MOVE:13:7", "PAUSE:0"}},
  };
  for (const auto& test : cases) {
    EXPECT_THAT(Record(test.ticks), ElementsAreArray(test.lines));
  }
}

TEST_F(DragRecordingTest, FourPixelsAwayMakesItADragAtEitherAxis) {
  for (const Tick moved : {Tick{14, 10, true}, Tick{10, 6, true}}) {
    const std::string to = std::to_string(moved.x) + ":" + std::to_string(moved.y);
    EXPECT_THAT(Record({{10, 10, false}, {10, 10, true}, moved, {moved.x, moved.y, false}}),
                ElementsAre("MOVE:10:10", "PAUSE:0", "PAUSE:0", "LDOWN:10:10", "MOVE:" + to,
                            "PAUSE:0", "PAUSE:0", "LUP:" + to));
  }
}

// Held across several ticks, moved on and back: a drag once it went far,
// the release where it ends, and the pauses add up to the release's time.
TEST_F(DragRecordingTest, HeldAcrossTicksTheReleaseKeepsItsTime) {
  const auto lines = Record({{10, 10, false},
                             {10, 10, true},
                             {10, 10, true},
                             {30, 10, true},
                             {30, 10, true},
                             {12, 10, true},
                             {12, 10, true},
                             {12, 10, false}});
  EXPECT_THAT(lines, ElementsAre("MOVE:10:10", "PAUSE:0", "PAUSE:0", "LDOWN:10:10", "MOVE:30:10",
                                 "PAUSE:10", "MOVE:12:10", "PAUSE:10", "PAUSE:10", "LUP:12:10"));
  int held_time = 0;
  for (size_t i = 4; i < lines.size(); ++i) {
    if (lines[i].rfind("PAUSE:", 0) == 0) held_time += std::stoi(lines[i].substr(6)) + 10;
  }
  EXPECT_EQ(held_time, 6 * 10) << "pressed on the second tick, released on the eighth";
}

// Pressed at one place and released at another between two ticks: the
// release tick finds the pointer far away, so it is a drag.
TEST_F(DragRecordingTest, ReleasedFarAwayBetweenTwoTicks) {
  EXPECT_THAT(Record({{10, 10, false}, {10, 10, true}, {50, 60, false}}),
              ElementsAre("MOVE:10:10", "PAUSE:0", "PAUSE:0", "LDOWN:10:10", "MOVE:50:60",
                          "PAUSE:0", "PAUSE:0", "LUP:50:60"));
}

TEST_F(DragRecordingTest, WithoutDragsAPressMovedFarStaysAClick) {
  list = std::make_unique<EventList>();
  Recorder recorder{*list, input, report};
  recorder.Record();
  input.MovePointer(10, 10);
  input.Press(kLeftButton);
  recorder.Tick();
  input.MovePointer(100, 10);
  recorder.Tick();
  input.Release(kLeftButton);
  recorder.Tick();
  EXPECT_THAT(list->Lines(), ElementsAre("MOVE:10:10", "PAUSE:0", "PAUSE:0", "LCLICK:10:10",
                                         "MOVE:100:10", "PAUSE:0"));
}

}  // namespace
}  // namespace tavilo
