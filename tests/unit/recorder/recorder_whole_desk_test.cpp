// The recorder over the fake desktop with keys, wheels and side buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "support/null_recording_report.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;

class WholeDeskRecordingTest : public ::testing::Test {
 protected:
  void Start(bool keys, bool wheel, bool drags = false) {
    RecordOptions options;
    options.keys = keys;
    options.wheel = wheel;
    options.drags = drags;
    recorder.SetOptions(options);
    recorder.Record();
    input.MovePointer(50, 60);
    recorder.Tick();
  }
  void Key(const char* name, bool down) {
    input.Happen({down ? Kind::KeyDown : Kind::KeyUp, name, 0, 0});
  }

  FakeDesktopInput input;
  std::unique_ptr<EventList> list = std::make_unique<EventList>();
  NullRecordingReport report;
  Recorder recorder{*list, input, report};
};

// Overlapping keys within one tick keep their order; a held key's repeats,
// a release never seen going down and the stop key are not written.
TEST_F(WholeDeskRecordingTest, KeysInTheOrderTheyHappened) {
  Start(true, false);
  Key("Shift_L", true);
  Key("h", true);
  Key("Shift_L", false);
  Key("i", true);
  Key("h", false);
  Key("i", true);   // a repeat
  Key("x", false);  // pressed before the recording
  Key("F9", true);  // the stop key: the tick stops on it, the line never lands
  recorder.Tick();
  recorder.Tick();
  Key("i", false);
  recorder.Tick();
  EXPECT_THAT(list->Lines(),
              ElementsAre("MOVE:50:60", "PAUSE:0", "PAUSE:0", "KEYDOWN:Shift_L", "PAUSE:0",
                          "KEYDOWN:h", "PAUSE:0", "KEYUP:Shift_L", "PAUSE:0", "KEYDOWN:i",
                          "PAUSE:0", "KEYUP:h", "PAUSE:10", "KEYUP:i"));
}

TEST_F(WholeDeskRecordingTest, WheelNotchesOfATickAddUpAndSideButtonsClick) {
  Start(false, true);
  input.MovePointer(70, 80);
  for (int notch = 0; notch < 3; ++notch) input.Happen({Kind::Wheel, {}, 0, 1});
  input.Happen({Kind::HorizontalWheel, {}, 0, -1});
  input.Happen({Kind::Wheel, {}, 0, -1});
  input.Happen({Kind::Wheel, {}, 0, 1});  // up and down again: no line
  input.Happen({Kind::ButtonDown, {}, 3, 0});
  input.Happen({Kind::ButtonUp, {}, 3, 0});
  Key("a", true);  // keys are not followed
  recorder.Tick();
  EXPECT_THAT(list->Lines(), ElementsAre("MOVE:50:60", "PAUSE:0", "MOVE:70:80", "PAUSE:0",
                                         "PAUSE:0", "WHEEL:70:80:3", "PAUSE:0", "HWHEEL:70:80:-1",
                                         "PAUSE:0", "X1CLICK:70:80"));
}

TEST_F(WholeDeskRecordingTest, ASideButtonDraggedAndWhatIsHeldAtTheEnd) {
  Start(true, true, true);
  input.Happen({Kind::ButtonDown, {}, 4, 0});
  recorder.Tick();
  input.MovePointer(90, 60);
  recorder.Tick();
  Key("Shift_L", true);
  recorder.Tick();
  recorder.Finish(false);
  EXPECT_THAT(list->Lines(), ElementsAre("MOVE:50:60", "PAUSE:0", "PAUSE:0", "X2DOWN:50:60",
                                         "MOVE:90:60", "PAUSE:0", "PAUSE:0", "KEYDOWN:Shift_L",
                                         "PAUSE:0", "KEYUP:Shift_L", "PAUSE:0", "X2UP:90:60"));
}

// Ctrl+C ends a recording from its terminal: its keys stay out of the file,
// and a key held before it is still released.
TEST_F(WholeDeskRecordingTest, TheCtrlCThatEndsItIsTakenOut) {
  Start(true, false);
  Key("a", true);
  recorder.Tick();
  Key("Control_L", true);
  recorder.Tick();
  Key("c", true);
  recorder.Tick();
  Key("c", false);  // came after the last tick
  recorder.Finish(true);
  EXPECT_THAT(list->Lines(),
              ElementsAre("MOVE:50:60", "PAUSE:0", "PAUSE:0", "KEYDOWN:a", "PAUSE:0", "KEYUP:a"));
}

}  // namespace
}  // namespace tavilo
