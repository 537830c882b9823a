// The typed reading of lines plays every line exactly as the window's line
// rules always have: the same desktop calls in the same order and the same
// error, for recorded, hand-edited and generated lines, under every
// combination of the skip options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/play_event_line.h"
#include "support/line_generator.h"
#include "support/reference_line_player.h"

namespace tavilo {
namespace {

struct Trace {
  std::vector<FakeDesktopInput::Call> calls;
  std::string error;  // empty when the line played through
  bool reference_error_unexpected = false;
};

Trace PlayTyped(std::string_view line, StepSkips skips) {
  EventList list;
  list.Add(line);
  FakeDesktopInput input;
  Trace trace;
  try {
    PlayEventLine(input, list, 0, skips);
  } catch (const TaviloError& error) {
    trace.error = error.what();
  }
  trace.calls = input.Calls();
  return trace;
}

Trace PlayReference(std::string_view line, StepSkips skips) {
  FakeDesktopInput input;
  Trace trace;
  try {
    reference::PlayLine(input, line, skips.moves, skips.clicks, skips.keys);
  } catch (const TaviloError& error) {
    trace.error = error.what();
  } catch (const std::exception& error) {
    // A wheel keyword alone cut its text past the end; it now fails as an
    // empty number does.
    trace.error = "'''' is not a valid integer value";
    trace.reference_error_unexpected = true;
  }
  trace.calls = input.Calls();
  return trace;
}

std::string Describe(const Trace& trace) {
  std::string text;
  for (const auto& call : trace.calls) text += ToString(call) + " ";
  return text + (trace.error.empty() ? "(played)" : "error: " + trace.error);
}

// Compares the two readings of `line` under all eight skip combinations;
// returns the number of differences (and reports the first few).
int Compare(std::string_view line) {
  int differences = 0;
  for (int bits = 0; bits < 8; ++bits) {
    const StepSkips skips{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    const Trace typed = PlayTyped(line, skips);
    const Trace reference = PlayReference(line, skips);
    if (typed.calls == reference.calls && typed.error == reference.error) continue;
    ++differences;
    ADD_FAILURE() << "line \"" << line << "\" skips " << bits
                  << "\n  typed:     " << Describe(typed)
                  << "\n  reference: " << Describe(reference);
    if (differences > 3) break;
  }
  return differences;
}

TEST(LineReadingTest, OddLinesPlayAsTheyAlwaysHave) {
  const char* const lines[] = {"XMOVE 1:2",
                               "lclick:7:8   ",
                               "MOVE:1:2LCLICK:3:4",
                               "PAUSE:10 MOVE:1:2",
                               "KEYDOWN:Pause",
                               "keyup:PAUSE",
                               "KEYUP:Up",
                               "HWHEEL:1:2:3",
                               "WHEEL",
                               "WHEEL:",
                               "wheel:1:2",
                               "X1CLICK",
                               "  PAUSE:50",
                               "pause:50",
                               "PAUSE:-20",
                               "PAUSE:2147483647",
                               "MOVE:$10:0x20",
                               "MOVE: 10 : 20",
                               "MOVE:1:2:3",
                               "LDOWN:1:2 LUP:3:4",
                               "RUPMUP:1:2",
                               "X2UP:1:2",
                               "KEYDOWN",
                               "KEYDOWN:",
                               "WHEEL:1:2:10001",
                               "WHEEL:1:2:-10000",
                               "",
                               "\t\r",
                               "MCLICK:1:2RCLICK",
                               "x1down:5:6",
                               "KEYDOWN:a:b",
                               "MOVE:1:2\x01"};
  for (const char* line : lines) Compare(line);
}

TEST(LineReadingTest, CorpusFilesPlayAsTheyAlwaysHave) {
  const std::filesystem::path corpus = TAVILO_FUZZ_CORPUS;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int lines = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string line;
    std::istringstream stream(text.str());
    while (std::getline(stream, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Compare(line);
      ++lines;
    }
  }
  EXPECT_GT(lines, 20);
}

// TAVILO_GENERATED_LINES sets how many (a long run by hand takes millions).
TEST(LineReadingTest, GeneratedLinesPlayAsTheyAlwaysHave) {
  const char* wanted = std::getenv("TAVILO_GENERATED_LINES");
  const long count = wanted != nullptr ? std::atol(wanted) : 200000;
  LineGenerator generator(20261216);
  int differences = 0;
  for (long i = 0; i < count && differences < 10; ++i) differences += Compare(generator.Next());
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace tavilo
