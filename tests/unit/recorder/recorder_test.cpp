// The recorder as the window drives it: Record, Timer1's ticks, F9.
#include "recorder/recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "support/null_recording_report.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class RecorderTest : public ::testing::Test {
 protected:
  std::vector<std::string> Lines() const { return list->Lines(); }

  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window{input, host};
  EventList* list = (window.WindowOpened(), window.List());
};

TEST_F(RecorderTest, RecordEmptiesListAndLogsStartsTimerAndGoesToTray) {
  list->Add("MOVE:1:1");
  host.recording_log = {"old"};
  host.playback_log = {"old"};
  window.StartRecording();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_THAT(host.recording_log, IsEmpty());
  EXPECT_THAT(host.playback_log, IsEmpty());
  EXPECT_THAT(host.events,
              ElementsAre("ClearLog(RecordingLog)", "ClearLog(PlaybackLog)", "SamplingTimer(on)",
                          "SetCaption(Recording... Press [F9] to stop.)",
                          "ShowInTray(Recording...|Press [F9] to stop recording.)"));
}

// The worked example: pause lines hold the real gap less the 10 ms that
// playback adds to every pause.
TEST_F(RecorderTest, WorkedExampleOfEightTicks) {
  struct Tick {
    int x;
    int16_t left;
    int16_t right;
    std::vector<std::string> lines;
    int pause_after;
  };
  const std::vector<Tick> ticks = {
      {100, 0, 0, {"MOVE:100:200", "PAUSE:0"}, 0},
      {100, 0, 0, {}, 10},
      {105, 0, 0, {"MOVE:105:200", "PAUSE:10"}, 0},
      {105, -127, 0, {"PAUSE:0", "LCLICK:105:200"}, 0},
      {105, -127, 0, {}, 10},
      {105, 1, 0, {}, 20},
      {105, 1, -127, {"PAUSE:20", "RCLICK:105:200"}, 0},  // the right's first press
      {105, -128, 0, {"PAUSE:0", "LCLICK:105:200"}, 0},
  };
  std::vector<std::string> expected;
  for (size_t k = 0; k < ticks.size(); ++k) {
    input.MovePointer(ticks[k].x, 200);
    input.SetButtonState(kLeftButton, ticks[k].left);
    input.SetButtonState(kRightButton, ticks[k].right);
    window.RecordingTick();
    expected.insert(expected.end(), ticks[k].lines.begin(), ticks[k].lines.end());
    EXPECT_THAT(Lines(), ElementsAreArray(expected)) << "tick " << k + 1;
    EXPECT_EQ(window.GetRecorder().State().PauseTime, ticks[k].pause_after) << "tick " << k + 1;
  }
  EXPECT_THAT(host.recording_log,
              ElementsAre("PAUSE:0", "MOVE:100:200", "PAUSE:10", "MOVE:105:200", "LCLICK:105:200",
                          "PAUSE:0", "RCLICK:105:200", "PAUSE:20", "LCLICK:105:200", "PAUSE:0"));
}

TEST_F(RecorderTest, TickThatSeesF9StopsAndStillSamples) {
  window.StartRecording();
  host.events.clear();
  input.MovePointer(3, 4);
  input.PressKey("F9");
  window.RecordingTick();
  EXPECT_FALSE(host.sampling_timer_enabled);
  EXPECT_EQ(host.caption, "Stopped");
  EXPECT_THAT(host.events,
              ElementsAre("SamplingTimer(off)", "SetCaption(Stopped)", "RestoreWindow"));
  EXPECT_THAT(Lines(), ElementsAre("MOVE:3:4", "PAUSE:0"));
}

// A tap of the stop key that comes and goes between two ticks stops a
// recording that asks for taps (the command line's), counted from the
// key's presses; the window's stops on the key held at a tick. A press
// made before the recording began stops nothing.
TEST_F(RecorderTest, ATapBetweenTicksStopsWhereTapsAreAsked) {
  NullRecordingReport report;
  const auto tap = [this] {
    input.PressKey("F9");
    input.ReleaseKey("F9");
  };
  tap();  // before any recording
  for (const bool taps : {false, true}) {
    EventList recording;
    Recorder recorder(recording, input, report);
    RecordOptions options;
    options.stop_on_tap = taps;
    recorder.SetOptions(options);
    recorder.Record();
    EXPECT_TRUE(recorder.Tick());
    tap();
    EXPECT_EQ(recorder.Tick(), !taps) << (taps ? "asked" : "not asked");
  }
  window.StartRecording();
  tap();
  window.RecordingTick();
  EXPECT_TRUE(host.sampling_timer_enabled) << "the window's recording goes on";
}

// Each button's own press counts: buttons pressed on one tick are each
// written, in the table's order.
TEST_F(RecorderTest, EveryButtonPressedOnOneTickIsWritten) {
  input.Press(kLeftButton);
  input.Press(kMiddleButton);
  input.Press(kRightButton);
  window.RecordingTick();
  EXPECT_THAT(Lines(), ElementsAre("MOVE:0:0", "PAUSE:0", "PAUSE:0", "LCLICK:0:0", "PAUSE:0",
                                   "MCLICK:0:0", "PAUSE:0", "RCLICK:0:0"));
  EXPECT_EQ(window.GetRecorder().State().ButtonStates[kRightButton], -127);
}

// Quick clicks of different buttons, one after the other: each is written
// once, whichever value another button read before it.
TEST_F(RecorderTest, EveryPressOfEveryButtonIsWrittenOnce) {
  window.RecordingTick();
  const int order[] = {kLeftButton,  kRightButton,  kLeftButton,
                       kRightButton, kMiddleButton, kLeftButton};
  for (int button : order) {
    input.Press(button);
    for (int tick = 0; tick < 12; ++tick) window.RecordingTick();
    input.Release(button);
    for (int tick = 0; tick < 12; ++tick) window.RecordingTick();
  }
  std::vector<std::string> clicks;
  for (const std::string& line : Lines()) {
    if (line.find("CLICK") != std::string::npos) clicks.push_back(line);
  }
  EXPECT_THAT(clicks, ElementsAre("LCLICK:0:0", "RCLICK:0:0", "LCLICK:0:0", "RCLICK:0:0",
                                  "MCLICK:0:0", "LCLICK:0:0"));
}

// A release writes nothing, also while another button is held.
TEST_F(RecorderTest, ReleasingOneButtonWhileAnotherIsHeldWritesNothing) {
  window.RecordingTick();
  input.Press(kLeftButton);
  window.RecordingTick();
  input.Press(kRightButton);
  window.RecordingTick();
  input.Release(kRightButton);
  window.RecordingTick();
  input.Release(kLeftButton);
  window.RecordingTick();
  EXPECT_THAT(Lines(),
              ElementsAre("MOVE:0:0", "PAUSE:0", "PAUSE:0", "LCLICK:0:0", "PAUSE:0", "RCLICK:0:0"));
}

TEST_F(RecorderTest, EachNewPressIsRecordedOnceHoweverLongItIsHeld) {
  window.RecordingTick();
  for (int press = 0; press < 3; ++press) {
    input.Press(kLeftButton);
    window.RecordingTick();
    window.RecordingTick();
    input.Release(kLeftButton);
    window.RecordingTick();
  }
  EXPECT_THAT(Lines(), ElementsAre("MOVE:0:0", "PAUSE:0", "PAUSE:0", "LCLICK:0:0", "PAUSE:20",
                                   "LCLICK:0:0", "PAUSE:20", "LCLICK:0:0"));
}

TEST_F(RecorderTest, FailedPointerQueryReadsAsOrigin) {
  input.MovePointer(50, 60);
  window.RecordingTick();
  input.FailCursorQuery(true);
  window.RecordingTick();
  EXPECT_THAT(Lines(), ElementsAre("MOVE:50:60", "PAUSE:0", "MOVE:0:0", "PAUSE:0"));
}

TEST_F(RecorderTest, NextRecordingCarriesThePreviousState) {
  input.MovePointer(5, 5);
  window.RecordingTick();
  window.RecordingTick();
  window.RecordingTick();
  window.StartRecording();
  window.RecordingTick();  // pointer still: nothing written
  EXPECT_THAT(Lines(), IsEmpty());
  input.MovePointer(6, 6);
  window.RecordingTick();
  EXPECT_THAT(Lines(), ElementsAre("MOVE:6:6", "PAUSE:30"));
}

TEST_F(RecorderTest, IdleTicksCountOneIntervalEach) {
  window.RecordingTick();
  for (int k = 0; k < 100; ++k) window.RecordingTick();
  EXPECT_EQ(window.GetRecorder().State().PauseTime, 1000);
  EXPECT_EQ(list->Count(), 2);
}

TEST_F(RecorderTest, DoesNothingOnceTheListIsReleased) {
  window.WindowMayClose();
  window.RecordingTick();
  window.StartRecording();
  EXPECT_THAT(host.events, IsEmpty());
}

// Over random sessions from a fresh start (tick k at 10k ms), the waits that
// playback makes (p + 10 for each pause line) up to an event's own pause line
// add up to that event's tick time, plus 10 ms for every click so far that
// shared its tick with a movement or an earlier click (each written line pair
// stands for at least the 10 ms that playback adds to its pause).
TEST_F(RecorderTest, PlaybackWaitsAddUpToTheRecordedTimes) {
  std::mt19937 random(20261215);
  for (int session = 0; session < 50; ++session) {
    FakeDesktopInput desk;
    FakeWindowHost desk_window;
    MainWindowCommands fresh(desk, desk_window);
    fresh.WindowOpened();
    EventList* events = fresh.List();
    struct Written {
      std::string line;
      int tick_time;
      bool click_with_move;
    };
    std::vector<Written> written;
    const int tick_count = 1 + static_cast<int>(random() % 300);
    for (int tick = 1; tick <= tick_count; ++tick) {
      if (random() % 3 == 0) desk.MovePointer(random() % 4, random() % 4);
      for (int key : {kLeftButton, kMiddleButton, kRightButton}) {
        const unsigned roll = random() % 8;
        if (roll == 0) desk.Press(key);
        if (roll == 1) desk.Release(key);
      }
      const int before = events->Count();
      fresh.RecordingTick();
      bool earlier = false;  // a movement or a click on this tick
      for (int i = before; i < events->Count(); ++i) {
        const std::string line(events->Get(i));
        const bool click = line.find("CLICK") != std::string::npos;
        written.push_back({line, tick * 10, click && earlier});
        if (line.rfind("MOVE", 0) == 0 || click) earlier = true;
      }
    }
    int waited = 0;
    int coincident_clicks = 0;
    for (size_t i = 0; i < written.size(); ++i) {
      const std::string& line = written[i].line;
      if (line.rfind("PAUSE:", 0) == 0) {
        const int value = std::stoi(line.substr(6));
        ASSERT_GE(value, 0);
        waited += value + 10;
        continue;
      }
      if (line.rfind("MOVE:", 0) == 0) {
        // A movement line's own pause line follows it.
        ASSERT_LT(i + 1, written.size());
        ASSERT_EQ(written[i + 1].line.rfind("PAUSE:", 0), 0u);
        const int own = waited + std::stoi(written[i + 1].line.substr(6)) + 10;
        EXPECT_EQ(own, written[i].tick_time + 10 * coincident_clicks) << line << " #" << i;
      } else {
        // A click line's own pause line came just before it.
        ASSERT_GT(i, 0u);
        ASSERT_EQ(written[i - 1].line.rfind("PAUSE:", 0), 0u);
        if (written[i].click_with_move) ++coincident_clicks;
        EXPECT_EQ(waited, written[i].tick_time + 10 * coincident_clicks) << line << " #" << i;
      }
    }
  }
}

}  // namespace
}  // namespace tavilo
