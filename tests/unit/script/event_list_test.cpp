#include "script/event_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/tavilo_error.h"
#include "script/event_lines.h"
#include "script/memory_pages.h"
#include "script/packed_lines.h"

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

// A log showing a loaded list shares its lines: whichever side changes
// them, the other keeps what it had.
TEST(PackedLinesTest, ACopyKeepsItsLinesWhateverTheOtherDoes) {
  const auto lines_of = [](const PackedLines& lines) {
    std::vector<std::string> all;
    for (size_t i = 0; i < lines.Count(); ++i) all.emplace_back(lines.Get(i));
    return all;
  };
  const std::vector<std::string> before = {"MOVE:1:2", "PAUSE:0", "LCLICK:3:4"};
  const struct {
    const char* name;
    void (*change)(PackedLines&);
    std::vector<std::string> after;
  } cases[] = {
      {"add",
       [](PackedLines& l) { l.Add("PAUSE:5"); },
       {"MOVE:1:2", "PAUSE:0", "LCLICK:3:4", "PAUSE:5"}},
      {"replace",
       [](PackedLines& l) { l.Replace(0, "MOVE:10:20"); },
       {"MOVE:10:20", "PAUSE:0", "LCLICK:3:4"}},
      {"remove last", [](PackedLines& l) { l.RemoveLast(); }, {"MOVE:1:2", "PAUSE:0"}},
      {"clear", [](PackedLines& l) { l.Clear(); }, {}},
      {"clear, then add",
       [](PackedLines& l) {
         l.Clear();
         l.Add("X");
       },
       {"X"}},
  };
  for (const auto& c : cases) {
    for (const bool change_the_copy : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (change_the_copy ? ", the copy" : ", the first"));
      PackedLines first;
      for (const std::string& line : before) first.Add(line);
      PackedLines copy = first;
      c.change(change_the_copy ? copy : first);
      EXPECT_EQ(lines_of(change_the_copy ? copy : first), c.after);
      EXPECT_EQ(lines_of(change_the_copy ? first : copy), before);
    }
  }
}

// The pages of a block are asked for ahead of its writing: whatever range
// is given, whole pages or parts, no byte in it or around it changes.
TEST(MemoryPagesTest, AskingForPagesChangesNoByte) {
  std::vector<char> block(6 * 4096 + 123);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 + 1);
  const std::vector<char> before = block;
  for (const auto& [from, size] : std::vector<std::pair<size_t, size_t>>{
           {7, block.size() - 20}, {0, block.size()}, {4096, 4096}, {100, 10}, {50, 0}}) {
    PrefaultForWriting(block.data() + from, size);
    EXPECT_EQ(block, before) << from << " + " << size;
  }
  std::vector<LineStep> steps;
  ReserveForWriting(steps, 100000);
  EXPECT_GE(steps.capacity(), 100000u);
  EXPECT_TRUE(steps.empty());
}

TEST(EventListTest, ReadingOutsideTheListNamesThePosition) {
  EventList list;
  list.Add("MOVE:0:0");
  for (int index : {1, 7, -1}) {
    try {
      list.Get(index);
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
  EXPECT_EQ(MoveLine(PositionText(-1280, 300)), "MOVE:-1280:300");
  EXPECT_EQ(ClickLine("RCLICK", PositionText(0, 0)), "RCLICK:0:0");
  EXPECT_EQ(PauseLine(40), "PAUSE:40");
}

}  // namespace
}  // namespace tavilo
