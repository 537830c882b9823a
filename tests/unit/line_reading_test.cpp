// The reading of lines into steps, checked by what playing them does: the
// desktop calls in order and the error, for odd hand-edited lines and for a
// stream of generated lines under every combination of the skip options.
// The traces were recorded from the window's line rules, which these lines
// still play by.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/play_event_line.h"
#include "support/line_generator.h"

namespace tavilo {
namespace {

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

}  // namespace
}  // namespace tavilo
