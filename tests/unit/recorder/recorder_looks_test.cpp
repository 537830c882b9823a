// The recorder writing LOOK lines over the fake desktop's screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fake/fake_desktop_input.h"
#include "recorder/recorder.h"
#include "script/event_line.h"
#include "script/look_data.h"
#include "support/look_pictures.h"
#include "support/null_recording_report.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

class LookRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input.screen = Canvas(400, 300);
    DrawButton(input.screen, 100, 100, 0b1011011);
    RecordOptions options;
    options.looks = true;
    recorder.SetOptions(options);
    recorder.Record();
  }

  void TickAt(int32_t x, int32_t y) {
    input.MovePointer(x, y);
    recorder.Tick();
  }
  void PressAt(int32_t x, int32_t y) {
    input.MovePointer(x, y);
    input.Press(kLeftButton);
    recorder.Tick();
    input.Release(kLeftButton);
    recorder.Tick();
  }
  // The lines less moves; each LOOK line as its place and size, and
  // whether it shows `expected`.
  std::vector<std::string> Lines(const RgbImage* expected = nullptr) const {
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) {
      const ReadLine line = list.Line(i);
      const std::string text(line.text);
      if (text.rfind("MOVE", 0) == 0) continue;
      if (line.steps.empty() || line.steps.first->action != StepAction::Look) {
        lines.push_back(text.rfind("PAUSE", 0) == 0 ? "PAUSE" : text);
        continue;
      }
      const LookStep look = LookOf(line, *line.steps.first);
      RgbImage pixels;
      std::string why;
      DecodeLookData(look.data, look.width, look.height, pixels, why);
      lines.push_back(
          "LOOK " + std::to_string(look.x) + "," + std::to_string(look.y) + " " +
          std::to_string(look.width) + "x" + std::to_string(look.height) +
          (expected != nullptr && pixels.pixels == expected->pixels ? " as it was" : ""));
    }
    return lines;
  }

  FakeDesktopInput input;
  EventList list;
  NullRecordingReport report;
  Recorder recorder{list, input, report};
};

// The look is what the screen showed when the pointer came to rest, not
// what it shows once pressed; it leads the press's pause line.
TEST_F(LookRecordingTest, ThePointerAtRestBeforeThePress) {
  TickAt(130, 115);
  TickAt(130, 115);  // at rest: the look is taken
  const RgbImage before = Cut(input.screen, 114, 99, 32, 32);
  DrawButton(input.screen, 100, 100, 0b1011011, 0, -40);  // pressed, drawn darker
  PressAt(130, 115);
  EXPECT_THAT(Lines(&before),
              ElementsAre("PAUSE", "LOOK 114,99 32x32 as it was", "PAUSE", "LCLICK:130:115"));
  EXPECT_EQ(input.ScreenReads(), 2) << "once at rest, once after the press";
}

// A press made as the pointer arrived has no look; a look is clipped at
// the screen's edge; a second press at the same place takes a new one.
TEST_F(LookRecordingTest, OnTheMoveAtTheEdgeAndAgain) {
  TickAt(10, 10);
  PressAt(200, 150);  // moved and pressed within one tick
  TickAt(5, 290);
  PressAt(5, 290);  // pressed at its first tick at rest: none; taken at the release
  PressAt(5, 290);
  PressAt(5, 290);  // taken again after the release
  EXPECT_THAT(Lines(), ElementsAre("PAUSE", "PAUSE", "PAUSE", "LCLICK:200:150", "PAUSE", "PAUSE",
                                   "LCLICK:5:290", "LOOK 0,274 21x26", "PAUSE", "LCLICK:5:290",
                                   "LOOK 0,274 21x26", "PAUSE", "LCLICK:5:290"));
}

}  // namespace
}  // namespace tavilo
