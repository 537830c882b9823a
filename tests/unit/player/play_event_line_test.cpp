/*
 * Plays single lines against a fake desktop and compares the calls they make, or the error they
 * raise, with tables of expected text. One helper plays the line with just one kind of action
 * switched on, and two thin wrappers turn its outcome into strings: one the calls, the other the
 * message. Each line gets a new list and a new fake, so no case depends on an earlier one.
 */
#include "player/play_event_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"

namespace tavilo {
namespace {

using Call = FakeDesktopInput::Call;

// Plays `line` as the player does with only `keyword`'s kind in play: moves
// alone for "MOVE", clicks alone for a click keyword. Waits are left out.
std::vector<Call> PlayFor(const std::string& keyword, const std::string& line) {
  EventList list;
  list.Add(line);
  FakeDesktopInput input;
  const bool move = keyword == "MOVE";
  // The skips are moves, clicks and pauses, in that order: "MOVE" gives {false, true, true}, a
  // click keyword {true, false, true}.
  PlayEventLine(input, list, 0, {!move, move, true});
  std::vector<Call> calls;
  for (const Call& call : input.Calls()) {
    if (call.kind != Call::Sleep) calls.push_back(call);
  }
  return calls;
}

std::vector<std::string> Played(const std::string& keyword, const std::string& line) {
  std::vector<std::string> calls;
  for (const Call& call : PlayFor(keyword, line)) calls.push_back(ToString(call));
  return calls;
}

// The calls made are dropped. A line that plays without failing gives "no error", so a case that
// should have failed shows up as a plain mismatch.
std::string ErrorOf(const std::string& keyword, const std::string& line) {
  try {
    PlayFor(keyword, line);
  } catch (const TaviloError& error) {
    return error.what();
  }
  return "no error";
}

// A line of the other kind must leave no calls at all. Numbers may be hexadecimal with $ or 0x, so
// $10:0x20 is 16,32, and blanks before a number are accepted.
TEST(PlayEventLineTest, ActsOnlyOnItsKeyword) {
  const std::string left_down = "LeftDown";
  const std::string left_up = "LeftUp";
  const struct {
    const char* keyword;
    const char* line;
    std::vector<std::string> calls;
  } cases[] = {
      {"MOVE", "MOVE:100:200", {"SetCursorPos(100,200)"}},
      {"MOVE", "PAUSE:40", {}},
      {"LCLICK", "MOVE:100:200", {}},
      {"LCLICK", "LCLICK:105:200", {"SetCursorPos(105,200)", left_down, left_up}},
      {"LCLICK", "lclick:7:8   ", {"SetCursorPos(7,8)", left_down, left_up}},
      {"MOVE", "MOVE:-5:10", {"SetCursorPos(-5,10)"}},
      {"MOVE", "MOVE 10:20", {"SetCursorPos(10,20)"}},
      {"MOVE", "MOVE: 10: 20", {"SetCursorPos(10,20)"}},
      {"MOVE", "MOVE:$10:0x20", {"SetCursorPos(16,32)"}},
      {"MOVE", "XMOVE 1:2", {"SetCursorPos(1,2)"}},
      {"MOVE", "\tMOVE:1:2\r\n", {"SetCursorPos(1,2)"}},
      {"MCLICK", "MCLICK:1:2", {"SetCursorPos(1,2)", "MiddleDown", "MiddleUp"}},
      {"RCLICK", "RCLICK:-1280:300", {"SetCursorPos(-1280,300)", "RightDown", "RightUp"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Played(c.keyword, c.line), c.calls) << c.keyword << " / " << c.line;
  }
}

// The second number is everything after the first one's colon, so MOVE:1:2:3 fails on "2:3". A
// blank after a number is an error, unlike one before it, and the message quotes the line's text
// in capitals.
TEST(PlayEventLineTest, BadNumbersFailBeforeThePointerMoves) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"MOVE:100", "'''' is not a valid integer value"},
      {"MOVE: 10 : 20", "'' 10 '' is not a valid integer value"},
      {"MOVE:1:2:3", "''2:3'' is not a valid integer value"},
      {"MOVE:1:", "'''' is not a valid integer value"},
      {"MOVE:a:1", "''A'' is not a valid integer value"},
      {"MOVE", "'''' is not a valid integer value"},
      {"MOVE:1:99999999999", "''99999999999'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf("MOVE", c.line), c.message) << c.line;
  }
}

}  // namespace
}  // namespace tavilo
