// Hand-edited and foreign event files: each loads, or fails with "File Not
// Found." and leaves the list as it was; what loads plays without a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "support/temp_folder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Keeps only the size of the log, so files of millions of lines stay cheap.
class CountingHost : public FakeWindowHost {
 public:
  void SetLogLines(LogView, const EventList& lines) override { log_lines = lines.Count(); }
  void AppendToLog(LogView, std::string_view) override {}
  int log_lines = -1;
};

class HostileFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    commands.WindowOpened();
    commands.List()->Assign({"MOVE:1:1"});
  }
  // Loads `bytes` as events.txt; the list's lines, or nothing when it failed.
  void Load(const std::string& bytes) {
    WriteBytes("events.txt", bytes);
    commands.LoadList();
  }
  EventList& List() { return *commands.List(); }

  TempFolder folder;
  FakeDesktopInput input;
  CountingHost host;
  MainWindowCommands commands{input, host};
};

TEST_F(HostileFileTest, HugeFilesLoadWhole) {
  const struct {
    const char* what;
    std::string bytes;
    int lines;
    size_t first_line_size;
  } cases[] = {
      {"100 MB of recorded lines", Repeat("MOVE:1234:567\r\nPAUSE:10\r\n", 4'000'000), 8'000'000,
       13},
      {"one line of 10 MB", std::string(10'000'000, '7'), 1, 10'000'000},
      {"a million empty lines", Repeat("\r\n", 1'000'000), 1'000'000, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Load(test.bytes);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(List().Count(), test.lines);
    EXPECT_EQ(host.log_lines, test.lines);
    EXPECT_EQ(List().Get(0).size(), test.first_line_size);
  }
}

TEST_F(HostileFileTest, MalformedTextLoadsWholeOrNotAtAll) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"UTF-16 LE, lone high surrogate",
       std::string("\xFF\xFE"
                   "A\0\x3D\xD8"
                   "B\0",
                   8),
       {"A\xEF\xBF\xBD"
        "B"}},
      {"UTF-16 BE, lone low surrogate at the end",
       std::string("\xFE\xFF\0A\xDE\x00", 6),
       {"A\xEF\xBF\xBD"}},
      {"UTF-16 LE without a mark",
       std::string("M\0O\0V\0E\0:\0"
                   "1\0:\0"
                   "2\0\r\0\n\0",
                   20),
       {"MOVE:1:2"}},
      {"only a UTF-16 mark", "\xFF\xFE", {}},
      {"bytes above 127 in the ANSI code page", "caf\xE9\x80", {"caf\xC3\xA9\xE2\x82\xAC"}},
      {"breaks of every kind", "a\rb\nc\r\n\r\rd", {"a", "b", "c", "", "", "d"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Load(test.bytes);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(List().Lines(), test.lines);
  }
}

// Text that would load only in part (invalid UTF-8 after its mark, a NUL
// that is no part of UTF-16, half a UTF-16 character) is refused: the list
// stays as it was, so the next Save cannot lose the file.
TEST_F(HostileFileTest, TextThatWouldLoadInPartFailsAndKeepsTheList) {
  for (const std::string& bytes :
       {std::string("\xEF\xBB\xBFMOVE:1:2\r\n\xC0\xAF"), std::string("\xEF\xBB\xBF\xED\xA0\x80"),
        std::string("\xEF\xBB\xBF\xF4\x90\x80\x80"), std::string("\xEF\xBB\xBF\xE2\x82"),
        std::string("MOVE:1:2\r\nPAU\0SE:5\r\nMOVE:3:4\r\n", 29), std::string(1000, '\0'),
        std::string("\xFF\xFE"
                    "A\0\r\0\n\0B",
                    9)}) {
    host.messages.clear();
    Load(bytes);
    EXPECT_THAT(host.messages, ElementsAre("File Not Found."));
    EXPECT_THAT(List().Lines(), ElementsAre("MOVE:1:1"));
  }
}

// What a hostile file loads, Play either plays or stops at the first bad line
// with its message; nothing else happens to the desktop after it.
TEST_F(HostileFileTest, PlayingWhatLoadedEndsWithTheLineMessage) {
  const struct {
    const char* what;
    std::string bytes;
    std::string message;  // empty when the run goes through
  } cases[] = {
      {"one line of 10 MB without a keyword", std::string(10'000'000, 'A'), ""},
      {"a million empty lines", Repeat("\r\n", 1'000'000), ""},
      {"a number of 1 MB", "MOVE:" + std::string(1'000'000, '1') + ":2",
       "''" + std::string(1'000'000, '1') + "'' is not a valid integer value"},
      {"no colon", "MOVE 10 20", "'''' is not a valid integer value"},
      {"no Y", "LCLICK:10", "'''' is not a valid integer value"},
      {"a third number", "RCLICK:1:2:3", "''2:3'' is not a valid integer value"},
      {"out of range", "MOVE:2147483648:0", "''2147483648'' is not a valid integer value"},
      {"a pause that is not a number", "PAUSE:soon", "''soon'' is not a valid integer value"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Load(test.bytes);
    input.ClearCalls();
    if (test.message.empty()) {
      EXPECT_NO_THROW(commands.StartPlayback());
    } else {
      try {
        commands.StartPlayback();
        ADD_FAILURE() << "no error";
      } catch (const TaviloError& error) {
        EXPECT_EQ(error.what(), test.message);
      }
      EXPECT_TRUE(input.Calls().empty()) << "the bad line is the first and touches nothing";
    }
  }
}

}  // namespace
}  // namespace tavilo
