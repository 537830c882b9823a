// LOOK lines: their data written and read back, and the lines that fail at
// their line.
#include "script/look_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/event_line.h"
#include "script/event_lines.h"
#include "script/event_list.h"
#include "support/look_pictures.h"

namespace tavilo {
namespace {

using ::testing::HasSubstr;

// A look's line reads back as one step with its place, size and pixels; it
// is lowercase hex after its numbers, and a line's size tells its picture's.
TEST(LookDataTest, ALineReadsBackAsItsLook) {
  RgbImage screen = Canvas(100, 100);
  DrawButton(screen, 10, 10, 0b1101101);
  const RgbImage look = Cut(screen, 20, 15, 32, 24);
  const std::string line = LookLine(20, 15, look);
  EXPECT_EQ(line.rfind("LOOK:20:15:32:24:", 0), 0u);
  EXPECT_EQ(line.find_first_not_of("0123456789abcdef", 17), std::string::npos);
  EXPECT_LT(line.size(), kMaxLookLineBytes);

  EventList list;
  list.Add(line);
  const ReadLine read = list.Line(0);
  ASSERT_EQ(read.steps.last - read.steps.first, 1);
  ASSERT_EQ(read.steps.first->action, StepAction::Look);
  ASSERT_FALSE(read.steps.first->failed);
  const LookStep step = LookOf(read, *read.steps.first);
  EXPECT_EQ(step.x, 20);
  EXPECT_EQ(step.y, 15);
  EXPECT_EQ(step.width, 32);
  EXPECT_EQ(step.height, 24);
  RgbImage back;
  std::string why;
  ASSERT_TRUE(DecodeLookData(step.data, step.width, step.height, back, why)) << why;
  EXPECT_EQ(back.pixels, look.pixels);
}

// A LOOK line that is malformed, of a wrong size, or whose data does not
// decode fails at its line; the keyword counts only where it leads.
TEST(LookDataTest, BadLinesFailAtTheirLine) {
  const RgbImage look = Canvas(16, 16, 100);
  const std::string data = EncodeLookData(look);
  const struct {
    std::string line;
    const char* message;
  } cases[] = {
      {"LOOK:1:2:16:16", "LOOK:X:Y:W:H:DATA"},
      {"LOOK:1:x:16:16:" + data, "is not a valid integer value"},
      {"LOOK:1:2:65:16:" + data, "is not the size of a look"},
      {"LOOK:1:2:0:16:" + data, "is not the size of a look"},
      {"LOOK:1:2:16:15:" + data, "does not hold the 16x15 pixels"},
      {"LOOK:1:2:16:17:" + data, "does not hold the 16x17 pixels"},
      {"LOOK:1:2:16:16:" + data.substr(1), "even number of lowercase hex digits"},
      {"LOOK:1:2:16:16:" + data.substr(0, 8) + "G" + data.substr(9),
       "even number of lowercase hex digits"},
      {"LOOK:1:2:16:16:abcd", "does not hold the 16x16 pixels"},
      {"LOOK:1:2:16:16:" + data + "00", "does not hold the 16x16 pixels"},
      {"LOOK:1:2:16:16:" + data + data, "does not hold the 16x16 pixels"},
  };
  for (const auto& c : cases) {
    EventList list;
    list.Add(c.line);
    const ReadLine read = list.Line(0);
    ASSERT_EQ(read.steps.last - read.steps.first, 1) << c.line;
    EXPECT_TRUE(read.steps.first->failed) << c.line;
    EXPECT_THAT(read.details->messages.back(), HasSubstr(c.message)) << c.line;
  }
  // Leading in any case, it is a look; inside another line it is nothing.
  EventList list;
  list.Add("look:1:2:16:16:" + data);
  list.Add("PAUSE:10 LOOK:1:2");
  EXPECT_EQ(list.Line(0).steps.first->action, StepAction::Look);
  EXPECT_FALSE(list.Line(0).steps.first->failed);
  EXPECT_EQ(list.Line(1).steps.last - list.Line(1).steps.first, 1);
  EXPECT_EQ(list.Line(1).steps.first->action, StepAction::Wait);
}

}  // namespace
}  // namespace tavilo
