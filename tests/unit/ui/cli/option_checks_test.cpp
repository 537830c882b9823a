// The numbers and durations the command line's options take.
#include "ui/cli/option_checks.h"

#include <gtest/gtest.h>

namespace tavilo {
namespace {

TEST(OptionChecksTest, DurationsInSecondsMinutesOrHours) {
  // The unit is applied before the upper bound: 3000000h is 1.08e10 seconds and is refused, while
  // 9e9 passes and 9.1e9 does not. Hex, inf and nan are refused although strtod would read them.
  const struct {
    const char* text;
    double seconds;  // < 0: refused
  } cases[] = {
      {"90", 90},  {"90s", 90},   {"15m", 900}, {"2h", 7200},  {"0.5", 0.5},
      {".5m", 30}, {"1e3", 1000}, {"0", -1},    {"-5s", -1},   {"5ms", -1},
      {"m", -1},   {"", -1},      {"0x10", -1}, {" 5", -1},    {"inf", -1},
      {"nan", -1}, {"2.5d", -1},  {"9e9", 9e9}, {"9.1e9", -1}, {"3000000h", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double seconds = 0;
    const bool read = ReadDuration(c.text, seconds);
    EXPECT_EQ(read, c.seconds >= 0);
    if (read) {
      EXPECT_DOUBLE_EQ(seconds, c.seconds);
    }
    // The option's check has to agree with ReadDuration on every text, or a value could pass one
    // and fail in the other.
    EXPECT_EQ(ForDurationProblem(c.text).empty(), c.seconds >= 0);
  }
}

TEST(OptionChecksTest, EachOptionTakesItsNumbersOnly) {
  // Both ends of a range belong to it, as 0.1 and 100 do for the speed. A wait may be zero where a
  // duration may not. The largest seed is 2^64 - 1; one more has to be refused, not wrapped round
  // to 0.
  const struct {
    std::string (*problem)(const std::string&);
    const char* text;
    bool accepted;
  } cases[] = {
      {CountProblem, "1", true},
      {CountProblem, "3", true},
      {CountProblem, "0", false},
      {CountProblem, "2.5", false},
      {CountProblem, "1e10", false},
      {SpeedProblem, "0.1", true},
      {SpeedProblem, "100", true},
      {SpeedProblem, "0.09", false},
      {SpeedProblem, "101", false},
      {DurationProblem, "0.01", true},
      {DurationProblem, "0", false},
      {WaitProblem, "0", true},
      {WaitProblem, "-1", false},
      {JitterProblem, "100", true},
      {JitterProblem, "0", false},
      {JitterProblem, "100.5", false},
      {SeedProblem, "0", true},
      {SeedProblem, "18446744073709551615", true},
      {SeedProblem, "18446744073709551616", false},
      {SeedProblem, "-1", false},
  };
  for (const auto& c : cases) {
    // The text is printed with the reason, since an empty reason means accepted.
    EXPECT_EQ(c.problem(c.text).empty(), c.accepted) << c.text << ": " << c.problem(c.text);
  }
}

}  // namespace
}  // namespace tavilo
