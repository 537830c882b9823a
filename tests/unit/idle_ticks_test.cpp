// A recording that sleeps while the desktop is still and catches up on
// waking writes exactly what uninterrupted 10 ms ticking writes.
#include "recorder/idle_ticks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "recorder/recorder.h"

namespace tavilo {
namespace {

using Clock = IdleTicks::Clock;
using std::chrono::milliseconds;

TEST(IdleTicksTest, CountsTheTicksSkippedAndFindsTheNextOnTheGrid) {
  const Clock::time_point last{milliseconds(1000)};
  const struct {
    int woken_after;
    int skipped;
    int next_after;
  } cases[] = {
      {3, 0, 10}, {10, 0, 10}, {11, 1, 20}, {20, 1, 20}, {25, 2, 30}, {1000, 99, 1000},
  };
  for (const auto& test : cases) {
    IdleTicks ticks;
    ticks.Sleep(last, milliseconds(10));
    EXPECT_TRUE(ticks.Sleeping());
    const IdleTicks::Waking waking = ticks.Wake(last + milliseconds(test.woken_after));
    EXPECT_FALSE(ticks.Sleeping());
    EXPECT_EQ(waking.skipped, test.skipped) << test.woken_after;
    EXPECT_EQ(waking.next_tick, last + milliseconds(test.next_after)) << test.woken_after;
  }
}

// A session: at each listed millisecond the pointer or a button changes.
struct Change {
  int at;
  int x;
  int y;
  bool left;
  bool right;
};

std::vector<Change> RandomSession(std::mt19937& random) {
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Change> session;
  int at = 0;
  Change state{0, 100, 100, false, false};
  for (int i = 0; i < 60; ++i) {
    // Bursts of quick changes, and still stretches longer than a second.
    at += between(0, 9) == 0 ? between(1100, 4000) : between(1, 40);
    state.at = at;
    switch (between(0, 3)) {
      case 0:
      case 1:
        state.x += between(-20, 20);
        state.y += between(-20, 20);
        break;
      case 2:
        state.left = !state.left;
        break;
      default:
        state.right = !state.right;
        break;
    }
    session.push_back(state);
  }
  return session;
}

// Plays a session to a recorder on the fake desktop: with `sleeping`, the
// recording sleeps after a second without change, wakes at the next change
// and catches up; without, it ticks every 10 ms.
struct Recording {
  std::vector<std::string> lines;
  std::vector<std::string> log;
  int ticks_run = 0;
};
Recording Record(const std::vector<Change>& session, bool sleeping) {
  FakeDesktopInput input;
  FakeWindowHost host;
  auto list = std::make_unique<EventList>();
  Recorder recorder(list, input, host);
  recorder.Button1Click();
  size_t next_change = 0;
  const auto apply_up_to = [&](int now) {
    for (; next_change < session.size() && session[next_change].at <= now; ++next_change) {
      const Change& change = session[next_change];
      input.MovePointer(change.x, change.y);
      for (const auto& [held, key] :
           {std::pair{change.left, VK_LBUTTON}, std::pair{change.right, VK_RBUTTON}}) {
        if (held && !IsHeld(input.GetKeyState(key))) input.Press(key);
        if (!held && IsHeld(input.GetKeyState(key))) input.Release(key);
      }
    }
  };
  const int end = session.back().at + 2000;
  Recording recording;
  IdleTicks idle;
  int last_change = 0;
  for (int now = 10; now <= end;) {
    apply_up_to(now);
    recorder.Timer1Timer();
    ++recording.ticks_run;
    if (next_change > 0) last_change = std::max(last_change, session[next_change - 1].at);
    const bool still = now - last_change >= 1000;
    if (!sleeping || !still || next_change == session.size()) {
      now += 10;
      continue;
    }
    // Asleep until the next change; then the skipped ticks, and on.
    idle.Sleep(Clock::time_point(milliseconds(now)), milliseconds(10));
    const int woken = session[next_change].at;
    const IdleTicks::Waking waking = idle.Wake(Clock::time_point(milliseconds(woken)));
    recorder.StillTicks(waking.skipped);
    now = static_cast<int>(
        std::chrono::duration_cast<milliseconds>(waking.next_tick.time_since_epoch()).count());
  }
  recording.lines = list->Lines();
  recording.log = host.memo1;
  return recording;
}

TEST(IdleRecordingTest, SleepingAndCatchingUpWritesWhatTickingWrites) {
  std::mt19937 random(2024);
  for (int session = 0; session < 50; ++session) {
    SCOPED_TRACE(session);
    const std::vector<Change> changes = RandomSession(random);
    const Recording ticking = Record(changes, false);
    const Recording sleeping = Record(changes, true);
    ASSERT_FALSE(ticking.lines.empty());
    EXPECT_EQ(sleeping.lines, ticking.lines);
    EXPECT_EQ(sleeping.log, ticking.log);
    EXPECT_LT(sleeping.ticks_run, ticking.ticks_run) << "it did sleep";
  }
}

}  // namespace
}  // namespace tavilo
