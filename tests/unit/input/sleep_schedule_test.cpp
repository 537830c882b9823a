#include "input/sleep_schedule.h"

#include <gtest/gtest.h>

namespace tavilo {
namespace {

using std::chrono::milliseconds;

TEST(SleepScheduleTest, TimeBetweenSleepsIsTakenFromTheNextOne) {
  SleepSchedule schedule;
  const auto start = SleepSchedule::Clock::time_point() + std::chrono::hours(1);
  // Each sleep is asked for some time after the previous one ended: the ends
  // stay on the sum of the intervals.
  const struct {
    int asked_at;  // ms after start
    uint32_t interval;
    int ends_at;
  } steps[] = {
      {0, 30, 30},     // the first sleep runs from now
      {31, 10, 40},    // 1 ms of work is taken from this sleep
      {43, 10, 50},    // 3 ms
      {55, 10, 60},    // 5 ms of work: a sleep of 5 ms
      {75, 10, 70},    // 15 ms of work: no sleep at all, the schedule holds
      {200, 10, 210},  // more than 20 ms since the last end: afresh from now
      {210, 0, 210},   // a sleep of nothing
      {211, 5000, 5210},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(schedule.End(start + milliseconds(step.asked_at), step.interval),
              start + milliseconds(step.ends_at))
        << "asked at " << step.asked_at;
  }
}

}  // namespace
}  // namespace tavilo
