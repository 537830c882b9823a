// The reading of lines into steps, checked by what playing them does: the
// desktop calls in order and the error, for odd hand-edited lines and for a
// stream of generated lines under every combination of the skip options.
// The traces were recorded from the window's line rules, which these lines
// still play by.
#include "script/event_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "player/window_match.h"
#include "recorder/recorder.h"
#include "script/event_lines.h"
#include "support/desktop_window_maker.h"
#include "support/fake_command_line.h"
#include "support/line_generator.h"
#include "support/temp_folder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;
using ::testing::HasSubstr;

// What playing `line` does: its calls, then "." or "! " and the error.
std::string TraceOf(std::string_view line, StepSkips skips) {
  EventList list;
  list.Add(line);
  FakeDesktopInput input;
  std::string error;
  try {
    PlayEventLine(input, list, 0, skips);
  } catch (const TaviloError& failure) {
    error = failure.what();
  }
  std::string text;
  for (const auto& call : input.Calls()) text += ToString(call) + " ";
  return text + (error.empty() ? "." : "! " + error);
}

TEST(LineReadingTest, OddLinesPlayAsRecorded) {
  const struct {
    const char* line;
    const char* played;  // no option set
    const char* played_without_moves;
  } cases[] = {
      {"XMOVE 1:2", "SetCursorPos(1,2) .", "."},
      {"lclick:7:8   ", "SetCursorPos(7,8) LeftDown LeftUp .",
       "SetCursorPos(7,8) LeftDown LeftUp ."},
      {"MOVE:1:2LCLICK:3:4", "! ''2LCLICK:3:4'' is not a valid integer value",
       "! ''2LCLICK'' is not a valid integer value"},
      {"PAUSE:10 MOVE:1:2", "! ''10 MOVE:1:2'' is not a valid integer value",
       "! ''10 MOVE:1:2'' is not a valid integer value"},
      {"KEYDOWN:Pause", "KeyDown(Pause) .", "KeyDown(Pause) ."},
      {"keyup:PAUSE", "KeyUp(PAUSE) .", "KeyUp(PAUSE) ."},
      {"KEYUP:Up", "KeyUp(Up) .", "KeyUp(Up) ."},
      {"HWHEEL:1:2:3", "SetCursorPos(1,2) HWheel(3) .", "SetCursorPos(1,2) HWheel(3) ."},
      {"WHEEL", "! '''' is not a valid integer value", "! '''' is not a valid integer value"},
      {"wheel:1:2", "! '''' is not a valid integer value", "! '''' is not a valid integer value"},
      {"X1CLICK", "! '''' is not a valid integer value", "! '''' is not a valid integer value"},
      {"  PAUSE:50", "! ''E:50'' is not a valid integer value",
       "! ''E:50'' is not a valid integer value"},
      {"pause:50", ".", "."},
      {"PAUSE:-20", ".", "."},
      {"MOVE:$10:0x20", "SetCursorPos(16,32) .", "."},
      {"MOVE: 10 : 20", "! '' 10 '' is not a valid integer value", "."},
      {"MOVE:1:2:3", "! ''2:3'' is not a valid integer value", "."},
      {"LDOWN:1:2 LUP:3:4", "! ''2 LUP:3:4'' is not a valid integer value",
       "! ''2 LUP:3:4'' is not a valid integer value"},
      {"RUPMUP:1:2", "! ''UP'' is not a valid integer value",
       "! ''UP'' is not a valid integer value"},
      {"KEYDOWN", "! 'KEYDOWN' is not the name of a key", "! 'KEYDOWN' is not the name of a key"},
      {"WHEEL:1:2:10001", "! '10001' notches is more than 10000 in one line",
       "! '10001' notches is more than 10000 in one line"},
      {"MCLICK:1:2RCLICK", "! ''2RCLICK'' is not a valid integer value",
       "! ''2RCLICK'' is not a valid integer value"},
      {"x1down:5:6", "SetCursorPos(5,6) X1Down .", "SetCursorPos(5,6) X1Down ."},
      {"KEYDOWN:a:b", "! 'a:b' is not the name of a key", "! 'a:b' is not the name of a key"},
      {"PAUSE:40", "Sleep(50) .", "Sleep(50) ."},
      {"LUP:5:6", "SetCursorPos(5,6) LeftUp .", "SetCursorPos(5,6) LeftUp ."},
      {"RDOWN:1:2", "SetCursorPos(1,2) RightDown .", "SetCursorPos(1,2) RightDown ."},
      {"X2UP:1:2", "SetCursorPos(1,2) X2Up .", "SetCursorPos(1,2) X2Up ."},
      {"WHEEL:1:2:-3", "SetCursorPos(1,2) Wheel(-3) .", "SetCursorPos(1,2) Wheel(-3) ."},
      {"HWHEEL:1:2:0", "SetCursorPos(1,2) .", "SetCursorPos(1,2) ."},
      {"MOVE 10:20", "SetCursorPos(10,20) .", "."},
      {"\tMOVE:1:2\r", "SetCursorPos(1,2) .", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TraceOf(c.line, {}), c.played) << c.line;
    EXPECT_EQ(TraceOf(c.line, {true, false, false}), c.played_without_moves) << c.line;
  }
}

uint64_t AddToDigest(uint64_t digest, const std::string& text) {
  for (const unsigned char c : text + "\n") {
    digest ^= c;
    digest *= 1099511628211ull;  // FNV-1a
  }
  return digest;
}

// The traces of 200,000 generated lines under all eight skip combinations,
// as one digest of their text. A difference names the first line whose
// trace is not the recorded one only by the digest: print the traces of both
// versions to find it.
TEST(LineReadingTest, GeneratedLinesPlayAsRecorded) {
  LineGenerator generator(20261216);
  uint64_t digest = 1469598103934665603ull;
  for (int i = 0; i < 200000; ++i) {
    const std::string line = generator.Next();
    for (int bits = 0; bits < 8; ++bits) {
      digest =
          AddToDigest(digest, TraceOf(line, {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0}));
    }
  }
  EXPECT_EQ(digest, 0xcbd2dd2320fcaa7ull);
}

TEST(WholeDeskLinesTest, ALeadingKeywordDecidesBeforeTheKeywordsFoundAnywhere) {
  const struct {
    const char* line;
    const char* keyword;  // null: not a whole-desk line
  } cases[] = {
      {"KEYDOWN:Pause", "KEYDOWN"}, {"keyup:Up", "KEYUP"},     {"  KeyDown:Page_Down ", "KEYDOWN"},
      {"HWHEEL:1:2:3", "HWHEEL"},   {"WHEEL:1:2:-3", "WHEEL"}, {"x1click:5:5", "X1CLICK"},
      {"X2UP:5:5", "X2UP"},         {"MOVE:1:2", nullptr},     {"PAUSE:10", nullptr},
      {"A KEYDOWN:a", nullptr},     {"KEYDOWNX:a", nullptr},   {"LCLICK:1:1", nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.line);
    EventList list;
    list.Add(test.line);
    const LineSteps steps = list.Steps(0);
    const LineKind* kind = steps.empty() ? nullptr : KindOf(*steps.begin());
    const char* found = kind != nullptr && kind->leading ? kind->keyword : nullptr;
    if (test.keyword == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found, test.keyword);
    }
  }
}

// A relative recording's lines: motion by a distance, and presses where
// the pointer is. Each reads by its leading keyword alone; --skip-moves
// leaves the motion out; bad values fail at their line, as a bad MOVE does.
TEST(RelativeLinesTest, MotionAndPlacelessPressesPlayAsTheySay) {
  const std::string bad_button =
      "! a BUTTON line reads BUTTON:NAME:DOWN, UP or CLICK, the name one of left, middle, right, "
      "back, forward";
  const struct {
    const char* line;
    std::string played;
    std::string played_without_moves;
  } cases[] = {
      {"MOTION:5:-3", "MoveBy(5,-3) .", "."},
      {"  motion:-65536:65536 ", "MoveBy(-65536,65536) .", "."},
      {"MOTION:0:0", "MoveBy(0,0) .", "."},
      {"MOTION:65537:0", "! '65537' is a longer motion than 65536 in one line", "."},
      {"MOTION:1", "! '''' is not a valid integer value", "."},
      {"MOTION:1.5:2", "! ''1.5'' is not a valid integer value", "."},
      {"MOTION:1:99999999999", "! ''99999999999'' is not a valid integer value", "."},
      {"MOTION:LCLICK:1:2", "! ''LCLICK'' is not a valid integer value", "."},
      {"BUTTON:LEFT:DOWN", "LeftDown .", "LeftDown ."},
      {"button:right:up", "RightUp .", "RightUp ."},
      {"BUTTON:middle:CLICK", "MiddleDown MiddleUp .", "MiddleDown MiddleUp ."},
      {"BUTTON:FORWARD:DOWN", "X2Down .", "X2Down ."},
      {"BUTTON:BACK:UP", "X1Up .", "X1Up ."},
      {"BUTTON:LEFT", bad_button, bad_button},
      {"BUTTON:THUMB:DOWN", bad_button, bad_button},
      {"SCROLL:-3", "Wheel(-3) .", "Wheel(-3) ."},
      {" hscroll:2", "HWheel(2) .", "HWheel(2) ."},
      {"SCROLL:0", ".", "."},
      {"SCROLL:10001", "! '10001' notches is more than 10000 in one line",
       "! '10001' notches is more than 10000 in one line"},
      {"SCROLL:1:2", "! ''1:2'' is not a valid integer value",
       "! ''1:2'' is not a valid integer value"},
      // The older forms read as they always have.
      {"LDOWN", "! '''' is not a valid integer value", "! '''' is not a valid integer value"},
      {"MOVEBY:5:-3", "! ''Y'' is not a valid integer value", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TraceOf(c.line, {}), c.played) << c.line;
    EXPECT_EQ(TraceOf(c.line, {true, false, false}), c.played_without_moves) << c.line;
  }
}

// A reader that does not know the new kinds looks for the older keywords
// anywhere in a line: the new lines hold none, so it finds no kind there
// (a MOVEBY line would have been a broken MOVE).
TEST(RelativeLinesTest, TheNewLinesHoldNoOlderKeyword) {
  std::vector<std::string> lines = {MotionLine(-12, 34), MotionLine(65536, -65536),
                                    ScrollLine(false, -3), ScrollLine(true, 10000)};
  for (int b = 0; b < kMouseButtonCount; ++b) {
    for (const char* word : {kButtonDownWord, kButtonUpWord, kButtonClickWord}) {
      lines.push_back(ButtonHereLine(b, word));
    }
  }
  for (const std::string& line : lines) {
    for (const LineKind& kind : LineKinds()) {
      if (!kind.leading) {
        EXPECT_EQ(line.find(kind.keyword), std::string::npos) << line;
      }
    }
    // And this reader reads each back as written.
    EventList list;
    list.Add(line);
    const LineSteps steps = list.Steps(0);
    ASSERT_FALSE(steps.empty()) << line;
    EXPECT_FALSE(steps.begin()->failed) << line;
    EXPECT_STREQ(KindOf(*steps.begin())->keyword, line.substr(0, line.find(':')).c_str()) << line;
  }
  EXPECT_EQ(ButtonHereLine(3, kButtonDownWord), "BUTTON:BACK:DOWN");
  // A failed click keeps its own kind, whatever its message's index.
  EventList bad;
  bad.Add("LCLICK:x:1");
  bad.Add("LCLICK:y:2");
  for (int line = 0; line < 2; ++line) {
    EXPECT_STREQ(KindOf(*bad.Steps(line).begin())->keyword, kLeftClickKeyword) << line;
  }
}

// A desktop that cannot move the pointer by a distance stops the run at
// the first MOTION line, saying so, with what came before it played.
TEST(RelativeLinesTest, ADesktopWithoutRelativeMotionStopsAtTheFirstMotionLine) {
  FakeDesktopInput input;
  input.moves_by = false;
  EventList list;
  list.Add("MOVE:1:2");
  list.Add("MOTION:3:4");
  PlayEventLine(input, list, 0, {});
  try {
    PlayEventLine(input, list, 1, {});
    ADD_FAILURE() << "played";
  } catch (const TaviloError& error) {
    EXPECT_THAT(error.what(), HasSubstr("cannot move the pointer by a distance"));
    EXPECT_EQ(error.Kind(), ErrorKind::Line);
  }
  ASSERT_EQ(input.Calls().size(), 1u);
}

TEST(WindowLineTest, ReadsByItsLeadingKeywordAlone) {
  const struct {
    const char* line;
    int32_t x, y, width, height;
    const char* window_class;
    const char* title;
  } cases[] = {
      {"WINDOW:100:-20:640:480:Gedit:notes.txt - gedit", 100, -20, 640, 480, "Gedit",
       "notes.txt - gedit"},
      // The title is the rest of the line: colons, keywords and blanks too.
      {"WINDOW:1:2:3:4:Zenity:Save LCLICK:5:5 MOVE:9:9 PAUSE:60000 ", 1, 2, 3, 4, "Zenity",
       "Save LCLICK:5:5 MOVE:9:9 PAUSE:60000 "},
      {"window:-1920:0:10:10::", -1920, 0, 10, 10, "", ""},
      {"WINDOW:NONE", 0, 0, 0, 0, "", ""},
      {"Window: none ", 0, 0, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EventList list;
    list.Add(c.line);
    const ReadLine line = list.Line(0);
    ASSERT_EQ(line.steps.end() - line.steps.begin(), 1) << "nothing else in the line plays";
    EXPECT_EQ(line.steps.begin()->action, StepAction::Window);
    EXPECT_FALSE(line.steps.begin()->failed);
    const WindowStep place = WindowOf(line, *line.steps.begin());
    if (!place.none) {
      EXPECT_EQ(place.x, c.x);
      EXPECT_EQ(place.y, c.y);
    }
    EXPECT_EQ(place.width, c.width);
    EXPECT_EQ(place.height, c.height);
    EXPECT_EQ(place.window_class, c.window_class);
    EXPECT_EQ(place.title, c.title);
    EXPECT_EQ(place.none, UpperAsciiCopy(c.line).find("NONE") != std::string::npos);
  }
}

TEST(WindowLineTest, ABadWindowLineFailsWithItsReason) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"WINDOW:1:2:3:4", "'WINDOW:1:2:3:4' is not a window: WINDOW:X:Y:W:H:CLASS:TITLE"},
      {"WINDOW:1:2:3", "'WINDOW:1:2:3' is not a window: WINDOW:X:Y:W:H:CLASS:TITLE"},
      {"WINDOW:x:2:3:4:C:T", "''x'' is not a valid integer value"},
      {"WINDOW:1:2:-3:4:C:T", "'-3x4' is not the size of a window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<LineStep> steps;
    StepDetails details;
    ReadEventLine(c.line, steps, details);
    FakeDesktopInput input;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].failed);
    EXPECT_THROW(
        {
          try {
            PlayEventLine(input, {c.line, {&steps[0], &steps[0] + 1}, &details}, {});
          } catch (const TaviloError& error) {
            EXPECT_STREQ(error.what(), c.message);
            throw;
          }
        },
        TaviloError);
  }
}

TEST(WindowLineTest, WrittenAsOneLineOfCleanTextWhateverTheWindowSays) {
  const std::string e_acute = "\xc3\xa9";
  std::string long_title = "x";  // 1 + 2 * 2100 bytes: the cut falls between characters
  for (int i = 0; i < 2100; ++i) long_title += e_acute;
  const struct {
    std::string window_class;
    std::string title;
    std::string written;  // after "WINDOW:-5:6:7:8:"
  } cases[] = {
      {"a:b", "two\r\nlines", "a_b:twolines"},
      // A class that would add a line of its own.
      {"x\nKEYDOWN:Super_L", "t", "xKEYDOWN_Super_L:t"},
      // Bytes that are no UTF-8 (and an encoded lone surrogate) become U+FFFD.
      {"C", "caf\xe9 bad \xed\xa0\x80",
       "C:caf\xef\xbf\xbd bad \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      // NULs, escapes, tabs, DEL and C1 controls are dropped.
      {std::string("N\0ul", 4), "\x1b]0;owned\x07\tA\x7f\xc2\x9b", "Nul:]0;ownedA"},
      {"C", long_title, "C:" + long_title.substr(0, 1 + 2 * 2047)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string line = WindowLine(-5, 6, 7, 8, c.window_class, c.title);
    EXPECT_EQ(line, "WINDOW:-5:6:7:8:" + c.written);
    EventList list;
    list.Add(line);
    const WindowStep read = WindowOf(list.Line(0), *list.Steps(0).begin());
    EXPECT_EQ(WindowTitleText(read.title), read.title) << "the rule holds";
  }
}

}  // namespace
}  // namespace tavilo
