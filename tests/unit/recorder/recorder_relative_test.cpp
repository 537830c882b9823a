// The recorder taking the mouse's own motion: distances as MOTION lines,
// presses and wheels where the pointer is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "input/fake/fake_desktop_input.h"
#include "recorder/recorder.h"
#include "support/null_recording_report.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;

struct PlacesReport : NullRecordingReport {
  void PlacesRecorded() override { ++told; }
  int told = 0;
};

class RelativeRecordingTest : public ::testing::Test {
 protected:
  void Start(bool keys = false, bool wheel = false) {
    RecordOptions options;
    options.relative = true;
    options.keys = keys;
    options.wheel = wheel;
    recorder.SetOptions(options);
    // Before the recording: not counted.
    input.MouseMotion(500, 500);
    input.Press(kRightButton);
    input.Release(kRightButton);
    recorder.Record();
  }

  FakeDesktopInput input;
  EventList list;
  PlacesReport report;
  Recorder recorder{list, input, report};
};

// Whole units are written and the fractions carried, either way, so the
// lines add up to the motion; a tick without a whole unit writes nothing
// and its time goes to the next pause. The pointer's place (a game
// re-centring it) writes nothing.
TEST_F(RelativeRecordingTest, MotionIsWrittenInWholeUnitsWithTheFractionsCarried) {
  Start();
  input.MouseMotion(2.4, -0.7);
  input.MovePointer(640, 400);
  recorder.Tick();
  input.MouseMotion(0.4, -0.4);
  recorder.Tick();
  input.MouseMotion(0.4, 0.2);
  recorder.Tick();
  recorder.Tick();
  input.MouseMotion(-3.5, 0);
  recorder.Tick();
  EXPECT_THAT(list.Lines(), ElementsAre("MOTION:2:0", "PAUSE:0", "MOTION:0:-1", "PAUSE:0",
                                        "MOTION:1:0", "PAUSE:0", "MOTION:-3:0", "PAUSE:10"));
}

// Motion beyond a line's bound in one tick goes in several lines before
// one pause; they add up to it.
TEST_F(RelativeRecordingTest, AFastTickIsSplitAtTheLinesBound) {
  Start();
  input.MouseMotion(150000, -70000);
  recorder.Tick();
  EXPECT_THAT(list.Lines(), ElementsAre("MOTION:65536:-65536", "MOTION:65536:-4464",
                                        "MOTION:18928:0", "PAUSE:0"));
}

// Each press is written once, at its time, where the pointer is: held
// across ticks a press and a release, a press that came and went within a
// tick a click, a release and a new press within a tick both. What is held
// at the end is let go.
TEST_F(RelativeRecordingTest, PressesAndReleasesAreWrittenWhereThePointerIs) {
  Start();
  input.Press(kLeftButton);
  input.MouseMotion(5, 0);
  recorder.Tick();  // motion, then the press
  recorder.Tick();
  input.Release(kLeftButton);
  recorder.Tick();
  input.Press(kRightButton);
  input.Release(kRightButton);
  recorder.Tick();
  input.Press(kMiddleButton);
  recorder.Tick();
  input.Release(kMiddleButton);
  input.Press(kMiddleButton);
  recorder.Tick();
  recorder.Finish(false);
  EXPECT_THAT(list.Lines(),
              ElementsAre("MOTION:5:0", "PAUSE:0", "PAUSE:0", "BUTTON:LEFT:DOWN", "PAUSE:10",
                          "BUTTON:LEFT:UP", "PAUSE:0", "BUTTON:RIGHT:CLICK", "PAUSE:0",
                          "BUTTON:MIDDLE:DOWN", "PAUSE:0", "BUTTON:MIDDLE:UP", "PAUSE:0",
                          "BUTTON:MIDDLE:DOWN", "PAUSE:0", "BUTTON:MIDDLE:UP"));
}

// Keys as in any recording; the wheels and the side buttons where the
// pointer is, a side button's press and release each at its time.
TEST_F(RelativeRecordingTest, KeysWheelsAndSideButtonsCarryNoPlace) {
  Start(true, true);
  input.MovePointer(70, 80);
  input.Happen({Kind::KeyDown, "w", 0, 0});
  input.Happen({Kind::Wheel, {}, 0, 1});
  input.Happen({Kind::Wheel, {}, 0, 1});
  input.Happen({Kind::HorizontalWheel, {}, 0, -1});
  input.Happen({Kind::ButtonDown, {}, 4, 0});
  recorder.Tick();
  input.Happen({Kind::ButtonUp, {}, 4, 0});
  input.Happen({Kind::KeyUp, "w", 0, 0});
  recorder.Tick();
  EXPECT_THAT(list.Lines(), ElementsAre("PAUSE:0", "KEYDOWN:w", "PAUSE:0", "SCROLL:2", "PAUSE:0",
                                        "HSCROLL:-1", "PAUSE:0", "BUTTON:FORWARD:DOWN", "PAUSE:0",
                                        "BUTTON:FORWARD:UP", "PAUSE:0", "KEYUP:w"));
}

// A device that reports places (a tablet) is written as moves to where the
// pointer went, and the frontend is told once.
TEST_F(RelativeRecordingTest, ADeviceOfPlacesIsRecordedAsPlaces) {
  Start();
  input.MouseMotion(3, 0);
  recorder.Tick();
  input.MovePointer(300, 200);
  input.MouseMotion(0, 0, true);
  recorder.Tick();
  input.MovePointer(310, 200);
  input.MouseMotion(0, 0, true);
  recorder.Tick();
  EXPECT_THAT(list.Lines(), ElementsAre("MOTION:3:0", "PAUSE:0", "MOVE:300:200", "PAUSE:0",
                                        "MOVE:310:200", "PAUSE:0"));
  EXPECT_EQ(report.told, 1);
}

}  // namespace
}  // namespace tavilo
