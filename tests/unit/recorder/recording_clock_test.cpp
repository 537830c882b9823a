// The recording clock driven as the frontends drive it, with a fake clock:
// a recording that sleeps while the desktop is still writes exactly what
// uninterrupted ticking writes, and late calls lose no recorded time.
#include "recorder/recording_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using Clock = RecordingClock::Clock;
using std::chrono::milliseconds;

Clock::time_point At(int64_t ms) {
  return Clock::time_point(milliseconds(ms));
}
int64_t Ms(Clock::time_point time) {
  return std::chrono::duration_cast<milliseconds>(time.time_since_epoch()).count();
}

// The fake desktop that can also tell whether it is still.
class StillnessDesktop : public FakeDesktopInput, public InputActivity {
 public:
  InputActivity* Activity() override { return this; }
  int ActivityDescriptor() const override { return -1; }
  bool Still() override { return still(); }
  std::function<bool()> still;
};

// The window's commands over `input`, recording.
struct RecordingWindow {
  explicit RecordingWindow(FakeDesktopInput& input) : window(input, host) {
    window.WindowOpened();
    window.StartRecording();
  }
  FakeWindowHost host;
  MainWindowCommands window;
};

// A session: at each listed millisecond the pointer, a button or F9
// changes.
struct Change {
  int at;
  int x;
  int y;
  bool left;
  bool right;
  bool f9;
};

void Apply(FakeDesktopInput& input, const Change& change) {
  input.MovePointer(change.x, change.y);
  for (const auto& [held, button] :
       {std::pair{change.left, kLeftButton}, std::pair{change.right, kRightButton}}) {
    if (held && !input.IsHeld(button)) input.Press(button);
    if (!held && input.IsHeld(button)) input.Release(button);
  }
  if (change.f9 && !input.IsKeyHeld("F9")) input.PressKey("F9");
  if (!change.f9 && input.IsKeyHeld("F9")) input.ReleaseKey("F9");
}

// Bursts of quick changes and still stretches of one to five seconds; a
// press and its release sometimes both while asleep; F9 held for 100 ms at
// the end, after a still stretch.
std::vector<Change> RandomSession(std::mt19937& random) {
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Change> session;
  Change state{0, 100, 100, false, false, false};
  for (int i = 0; i < 60; ++i) {
    state.at += between(0, 9) == 0 ? between(1100, 5000) : between(1, 40);
    switch (between(0, 4)) {
      case 0:
      case 1:
        state.x += between(-20, 20);
        state.y += between(-20, 20);
        break;
      case 2:
        state.left = !state.left;
        break;
      case 3:
        state.right = !state.right;
        break;
      default:  // a quick click: press and release within a few ms
        state.left = true;
        session.push_back(state);
        state.at += between(1, 4);
        state.left = false;
        break;
    }
    session.push_back(state);
  }
  state.at += between(1100, 3000);
  state.f9 = true;
  session.push_back(state);
  state.at += 100;
  state.f9 = false;
  session.push_back(state);
  return session;
}

struct Recording {
  std::vector<std::string> lines;
  std::vector<std::string> log;
  int calls = 0;
};

// Drives the window's clock over the session as a frontend would: awake, a
// call at each tick of the grid; asleep, a call at each look and when input
// arrives, a few milliseconds after the change and off the grid (but within
// the same tick). Without `sleeping`, the desktop cannot tell it is still.
Recording Record(const std::vector<Change>& session, bool sleeping, uint32_t seed) {
  std::mt19937 latency(seed);
  FakeDesktopInput plain;
  StillnessDesktop stillness;
  FakeDesktopInput& input = sleeping ? static_cast<FakeDesktopInput&>(stillness) : plain;
  int64_t now = 0;
  int64_t last_change = 0;
  stillness.still = [&] { return now - last_change >= InputActivity::kStillTimeMilliseconds; };

  RecordingWindow recording_window(input);
  MainWindowCommands& window = recording_window.window;
  RecordingClock& clock = window.SamplingClock();
  clock.Start(At(0));
  size_t next = 0;
  Recording recording;
  while (clock.Running()) {
    int64_t call = Ms(clock.NextCall());
    if (clock.Asleep() && next < session.size()) {
      const int at = session[next].at;
      const int tick_at_or_after = (at + 9) / 10 * 10;
      const int64_t wake = std::min<int64_t>(tick_at_or_after, at + latency() % 4);
      call = std::min(call, wake);
    }
    if (call > session.back().at + 2000) break;
    now = call;
    for (; next < session.size() && session[next].at <= now; ++next) {
      Apply(input, session[next]);
      last_change = session[next].at;
    }
    clock.Advance(At(now));
    ++recording.calls;
  }
  recording.lines = window.List()->Lines();
  recording.log = recording_window.host.recording_log;
  EXPECT_FALSE(clock.Running()) << "F9 stopped it";
  EXPECT_FALSE(recording_window.host.sampling_timer_enabled);
  return recording;
}

TEST(RecordingClockTest, SleepingAndCatchingUpWritesWhatTickingWrites) {
  std::mt19937 random(2024);
  for (int session = 0; session < 50; ++session) {
    SCOPED_TRACE(session);
    const std::vector<Change> changes = RandomSession(random);
    const Recording ticking = Record(changes, false, session);
    const Recording sleeping = Record(changes, true, session);
    ASSERT_FALSE(ticking.lines.empty());
    EXPECT_EQ(sleeping.lines, ticking.lines);
    EXPECT_EQ(sleeping.log, ticking.log);
    EXPECT_LT(sleeping.calls, ticking.calls) << "it did sleep";
  }
}

// A driver whose calls come up to 45 ms late (a busy event loop): the ticks
// it missed still count, so each move's recorded time (the sum of p + 10 up
// to its pause line) stays within a tick and one late call of when it was
// made, from
// the first move to the last, instead of falling further behind.
TEST(RecordingClockTest, LateCallsLoseNoTime) {
  std::mt19937 random(7);
  FakeDesktopInput input;
  RecordingWindow recording_window(input);
  MainWindowCommands& window = recording_window.window;
  RecordingClock& clock = window.SamplingClock();
  clock.Start(At(0));
  std::vector<int64_t> moved_at;
  int64_t next_move = 100;
  while (moved_at.size() < 300) {
    const int64_t now = Ms(clock.NextCall()) + random() % 46;
    if (now >= next_move) {
      moved_at.push_back(next_move);
      input.MovePointer(static_cast<int32_t>(moved_at.size()), 0);
      next_move += 60 + random() % 200;
    }
    clock.Advance(At(now));
  }
  std::vector<int64_t> recorded;
  int64_t waited = 0;
  for (const std::string& line : window.List()->Lines()) {
    if (line.rfind("PAUSE:", 0) == 0) {
      waited += std::stoi(line.substr(6)) + 10;
      recorded.push_back(waited);  // each move's own pause line follows it
    }
  }
  // The first pause line is the starting place's; a sample taken late is
  // put at the last tick due, up to a tick before the move itself.
  ASSERT_GE(recorded.size(), 300u);
  for (size_t i = 0; i < 299; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(recorded[i + 1], moved_at[i] - 10);
    EXPECT_LE(recorded[i + 1], moved_at[i] + 10 + 45);
  }
}

// Starting again begins a new grid; stopping ends the calls' effect.
TEST(RecordingClockTest, StartStopAndTheNextCall) {
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  RecordingClock& clock = window.SamplingClock();
  clock.Start(At(1000));
  EXPECT_EQ(Ms(clock.NextCall()), 1010);
  clock.Advance(At(1009));
  EXPECT_EQ(window.GetRecorder().State().PauseTime, 0) << "no tick before its time";
  clock.Advance(At(1010));
  EXPECT_THAT(window.List()->Lines(), ::testing::ElementsAre("MOVE:0:0", "PAUSE:0"));
  clock.Advance(At(1031));
  EXPECT_EQ(window.GetRecorder().State().PauseTime, 20);
  EXPECT_EQ(Ms(clock.NextCall()), 1040);
  clock.Stop();
  clock.Advance(At(2000));
  EXPECT_EQ(window.GetRecorder().State().PauseTime, 20);
  clock.Start(At(5003));
  EXPECT_EQ(Ms(clock.NextCall()), 5013);
}

}  // namespace
}  // namespace tavilo
