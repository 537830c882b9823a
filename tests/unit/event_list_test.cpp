/*
 * Checks that the list stores lines as given, reports bad positions by number and keeps its
 * encoding when cleared, and that the line builders write the expected script text.
 */
#include "script/event_list.h"

#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "script/event_lines.h"

namespace tavilo {
namespace {

TEST(EventListTest, KeepsOrderAndDuplicates) {
  EventList list;
  list.Add("LCLICK:1:2");
  list.Add("LCLICK:1:2");
  list.Add("PAUSE:0");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0), "LCLICK:1:2");
  EXPECT_EQ(list.Get(1), "LCLICK:1:2");
  EXPECT_EQ(list.Get(2), "PAUSE:0");
}

TEST(EventListTest, ReadingOutsideTheListNamesThePosition) {
  EventList list;
  list.Add("MOVE:0:0");
  // With one line stored, 1 is the first position past the end and -1 lies before the start.
  for (int index : {1, 7, -1}) {
    try {
      list.Get(index);
      // FAIL records the failure and returns from the test, so the catch below does not swallow
      // it.
      FAIL() << "no error for " << index;
    } catch (const TaviloError& error) {
      EXPECT_EQ(std::string(error.what()),
                "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
}

TEST(EventListTest, ClearKeepsTheRememberedEncoding) {
  EventList list;
  list.SetEncoding(TextEncoding::Utf16BE);
  list.Add("MOVE:0:0");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Encoding(), TextEncoding::Utf16BE);
}

TEST(EventLinesTest, PositionsArePlainDecimal) {
  // A negative coordinate keeps its minus sign.
  EXPECT_EQ(MoveLine(PositionText(-1280, 300)), "MOVE:-1280:300");
  EXPECT_EQ(ClickLine("RCLICK", PositionText(0, 0)), "RCLICK:0:0");
  EXPECT_EQ(PauseLine(40), "PAUSE:40");
}

}  // namespace
}  // namespace tavilo
