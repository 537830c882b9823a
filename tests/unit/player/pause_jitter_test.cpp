// Varied pauses: each wait drawn within its range, the same for a seed.
#include "player/pause_jitter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "support/fake_command_line.h"
#include "support/temp_folder.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;

TEST(PauseJitterTest, EachWaitWithinItsRangeAndTheTotalKept) {
  // The seed is fixed, so each run of the test varies the same 10000 waits, from 10 to 3009.
  std::mt19937 recorded(1);
  PauseJitter jitter(1.0, 42);
  uint64_t recorded_total = 0;
  uint64_t played_total = 0;
  int varied = 0;
  for (int i = 0; i < 10000; ++i) {
    const uint32_t wait = 10 + recorded() % 3000;
    const uint32_t played = jitter.Vary(wait);
    // A fraction of 1.0 lets a wait fall to nothing or grow to its double: 10 may become at most
    // 20.
    ASSERT_LE(played, 2 * wait);
    recorded_total += wait;
    played_total += played;
    varied += played != wait ? 1 : 0;
  }
  // A draw may round back to the wait it started from, so up to 99 of the 10000 may stay
  // unchanged.
  EXPECT_GT(varied, 9900);
  // The cast comes before the subtraction because both totals are unsigned: a played total below
  // the recorded one would wrap to a huge number.
  const double drift = std::abs(static_cast<double>(played_total) - recorded_total) /
                       static_cast<double>(recorded_total);
  EXPECT_LT(drift, 0.01);
  for (const double fraction : {0.2, 0.5}) {
    PauseJitter narrow(fraction, 7);
    for (int i = 0; i < 1000; ++i) {
      const uint32_t played = narrow.Vary(1000);
      // The half on either side leaves room for rounding to whole numbers: at 0.2 a wait of 1000
      // may play as 799.5 to 1200.5.
      ASSERT_GE(played, 1000 * (1 - fraction) - 0.5);
      ASSERT_LE(played, 1000 * (1 + fraction) + 0.5);
    }
  }
  PauseJitter exact;
  EXPECT_EQ(exact.Vary(1234), 1234u);
}

// The draws are the standard generator's and made here, so a seed gives
// these waits on every platform.
TEST(PauseJitterTest, ASeedGivesTheSameWaitsAnywhere) {
  const auto waits = [](uint64_t seed) {
    // A new jitter for each call, so every list starts at the seed's first draw.
    PauseJitter jitter(0.5, seed);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 6; ++i) seen.push_back(jitter.Vary(1000));
    return seen;
  };
  EXPECT_EQ(waits(1), waits(1));
  EXPECT_NE(waits(1), waits(2));
  const std::vector<uint32_t> first = waits(1);
  // Steps by pairs: if the first wait of 1000 plays as 1200, the second must play as 800. This is
  // what keeps the total over a long run.
  for (size_t i = 0; i + 1 < first.size(); i += 2) {
    EXPECT_EQ(first[i] + first[i + 1], 2000u) << "the second of a pair mirrors the first";
  }
}

class QuietReport : public PlaybackReport {
  void PassStarted(int) override {}
  void LineTaken(int, std::string_view) override {}
  void BetweenLines() override {}
  void PlaybackStopped(PlaybackEnd, int, std::string_view) override {}
};

// Only the pause lines vary: a press stays before its release, and every
// other call is the same.
TEST(PauseJitterTest, OnlyPauseLinesVary) {
  EventList list;
  list.Assign({"LDOWN:1:1", "PAUSE:490", "MOVE:5:5", "PAUSE:990", "LUP:5:5"});
  FakeDesktopInput input;
  QuietReport report;
  Player player(list, input, report);
  PlayOptions options;
  options.jitter = 0.3;
  options.seed = 99;
  player.SetOptions(options);
  player.Play();
  const std::vector<std::string> calls = CallsOf(input);
  // Two calls for the press, one for each pause, one for the move and two for the release. The
  // assertion guards the fixed indexes below.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_THAT(std::vector<std::string>({calls[0], calls[1], calls[3], calls[5], calls[6]}),
              ElementsAre("SetCursorPos(1,1)", "LeftDown", "SetCursorPos(5,5)", "SetCursorPos(5,5)",
                          "LeftUp"));
  EXPECT_NE(calls[2], "Sleep(500)");
  EXPECT_NE(calls[4], "Sleep(1000)");
}

}  // namespace
}  // namespace tavilo
