// tavilo play as a user runs it from a shell, on a real X server: presses at
// their places and times, passes, stops, streams.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/command_line_fixture.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(CommandLineTest, PlayDeliversPressesAtTheirPlacesWithTheirGaps) {
  WriteBytes("clicks.txt", "LCLICK:300:300\r\nPAUSE:290\r\nRCLICK:320:310\r\n");
  listener.Collect();
  EXPECT_EQ(Tavilo("play clicks.txt"), "tavilo: played clicks.txt: 3 lines, 1 pass\nexit=0");
  std::vector<Event> events = listener.Collect();
  EXPECT_THAT(Buttons(events), ElementsAre("press 300:300 b1", "release 300:300 b1",
                                           "press 320:310 b3", "release 320:310 b3"));
  const long gap = static_cast<long>(PressTime(events, 320) - PressTime(events, 300));
  EXPECT_GE(gap, 295);
  EXPECT_LE(gap, 340);

  EXPECT_EQ(Tavilo("play clicks.txt --speed 2"),
            "tavilo: played clicks.txt: 3 lines, 1 pass\nexit=0");
  events = listener.Collect();
  const long fast_gap = static_cast<long>(PressTime(events, 320) - PressTime(events, 300));
  EXPECT_GE(fast_gap, 145);
  EXPECT_LE(fast_gap, 190);

  EXPECT_EQ(Tavilo("play clicks.txt --repeat 2 --speed 10"),
            "tavilo: played clicks.txt: 3 lines, 2 passes\nexit=0");
  EXPECT_EQ(Buttons(listener.Collect()).size(), 8u) << "two passes";

  EXPECT_EQ(Tavilo("play clicks.txt --skip-clicks --speed 10"),
            "tavilo: played clicks.txt: 3 lines, 1 pass\nexit=0");
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre());
}

TEST_F(CommandLineTest, ABadLineFailsWithItsPlaceAndNothingAfterIt) {
  WriteBytes("events.txt", "LCLICK:300:300\r\nPAUSE:0\r\nMOVE:2:3:4\r\nLCLICK:500:500\r\n");
  listener.Collect();
  EXPECT_EQ(Tavilo("play"), "tavilo: events.txt:3: MOVE needs X:Y, got 'MOVE:2:3:4'\nexit=1");
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("press 300:300 b1", "release 300:300 b1"));
  // Lines with no keyword play as nothing, said once before the run.
  WriteBytes("nothing.txt", "pause:10\r\nMOVE:5:5\r\n\r\nLCLIK:1:2\r\n");
  EXPECT_EQ(Tavilo("play nothing.txt"),
            "tavilo: 2 lines play as nothing (first at nothing.txt:1: 'pause' is no line kind "
            "(did you mean PAUSE?))\ntavilo: played nothing.txt: 4 lines, 1 pass\nexit=0");
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre());
}

TEST_F(CommandLineTest, F6EndsACyclingPlayback) {
  WriteBytes("events.txt", "MOVE:200:200\r\nPAUSE:20\r\nMOVE:210:200\r\n");
  const pid_t pid = StartTavilo({"play", "--cycle"});
  Pause(700);
  Shell("xdotool keydown F6");
  const int status = WaitForExit(pid, 7000);  // at the next pass
  Shell("xdotool keyup F6");
  EXPECT_EQ(status, 0);
}

TEST_F(CommandLineTest, CtrlCDuringADragLeavesNoButtonDown) {
  WriteBytes("drag.txt", "LDOWN:300:300\r\nPAUSE:5000\r\nMOVE:350:300\r\nLUP:400:300\r\n");
  listener.Collect();
  const pid_t pid = StartTavilo({"play", "drag.txt"});
  ASSERT_TRUE(WaitFor([&] {
    for (const std::string& button : Buttons(listener.Collect())) {
      if (button == "press 300:300 b1") return true;
    }
    return false;
  }));
  ::kill(pid, SIGINT);
  EXPECT_EQ(WaitForExit(pid, 3000), 0) << "ends at once, as with F6";
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("release 300:300 b1"));
}

// tavilo stop, from another terminal, ends every playback of the user's at
// once, released, each saying where; a mark left by a process that is gone
// is cleared, and with none running it says so.
TEST_F(CommandLineTest, TaviloStopEndsEveryRunningPlayback) {
  Shell("mkdir -m 700 run");
  const std::string run = "XDG_RUNTIME_DIR=" + std::filesystem::current_path().string() + "/run";
  WriteBytes("drag.txt", "LDOWN:300:300\r\nPAUSE:20000\r\nLUP:400:300\r\n");
  WriteBytes("wait.txt", "MOVE:320:320\r\nPAUSE:20000\r\nMOVE:330:330\r\n");
  WriteBytes("run/tavilo-play-999999.lock", "");  // left by a process that is gone
  listener.Collect();
  Shell("(" + run + " " + TAVILO_BINARY +
        " play drag.txt >drag.out 2>&1; echo \"exit=$?\" >>drag.out) >/dev/null 2>&1 &");
  Shell("(" + run + " " + TAVILO_BINARY +
        " play wait.txt --cycle >wait.out 2>&1; echo \"exit=$?\" >>wait.out) >/dev/null 2>&1 &");
  ASSERT_TRUE(WaitFor([&] {
    for (const std::string& button : Buttons(listener.Collect())) {
      if (button == "press 300:300 b1") return true;
    }
    return false;
  }));
  Pause(300);
  EXPECT_EQ(Tavilo("stop", run), "tavilo: stopped 2 playbacks\nexit=0");
  ASSERT_TRUE(WaitFor(
      [] {
        return ReadBytes("drag.out").find("exit=") != std::string::npos &&
               ReadBytes("wait.out").find("exit=") != std::string::npos;
      },
      3000))
      << "at once, not after the 20 s pauses";
  EXPECT_EQ(ReadBytes("drag.out"), "tavilo: stopped at line 2 of 3 (tavilo stop)\nexit=0\n");
  EXPECT_EQ(ReadBytes("wait.out"), "tavilo: stopped at line 2 of 3 (tavilo stop)\nexit=0\n");
  // Released where the pointer is: the other playback may have moved it.
  EXPECT_THAT(
      Buttons(listener.Collect()),
      ElementsAre(::testing::AllOf(::testing::StartsWith("release "), ::testing::EndsWith(" b1"))));
  EXPECT_EQ(Shell("ls run"), "") << "no mark left";
  EXPECT_EQ(Tavilo("stop", run), "tavilo: no playback to stop\nexit=0");

  // Two stops at once count each playback once, by the stop that ended it.
  for (const char* out : {"one.out", "two.out"}) {
    Shell("(" + run + " " + TAVILO_BINARY + " play wait.txt >" + out +
          " 2>&1; echo \"exit=$?\" >>" + out + ") >/dev/null 2>&1 &");
  }
  ASSERT_TRUE(WaitFor([] { return Shell("ls run | wc -l") == "2"; }));
  const std::string stop = run + " " + TAVILO_BINARY + " stop 2>&1";
  const std::string said = Shell("(" + stop + " & " + stop + "; wait) | sort");
  const std::vector<std::string> counts = {
      "tavilo: no playback to stop", "tavilo: stopped 1 playback", "tavilo: stopped 2 playbacks"};
  EXPECT_THAT(said, ::testing::AnyOf(counts[0] + "\n" + counts[2], counts[1] + "\n" + counts[1]));
  EXPECT_TRUE(WaitFor([] { return Shell("ls run") == ""; }, 3000)) << "both stopped";
}

// F6 tapped within a long pause or within the cycle gap ends the run at
// once, as Ctrl+C does, rather than at the next line seconds later.
TEST_F(CommandLineTest, ATapOfF6EndsARunWithinAPauseOrTheGap) {
  WriteBytes("long.txt", "MOVE:200:200\r\nPAUSE:8000\r\nMOVE:210:200\r\n");
  WriteBytes("cycle.txt", "MOVE:200:200\r\nPAUSE:20\r\nMOVE:210:200\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"play", "long.txt"}, {"play", "cycle.txt", "--cycle"}}) {
    SCOPED_TRACE(arguments[1]);
    const pid_t pid = StartTavilo(arguments);
    Pause(700);  // within the pause, or the first gap
    TapKey("F6");
    EXPECT_EQ(WaitForExit(pid, 1000), 0);
  }
}

// The stop key typed by the recording is the recording's, not the user's;
// the user's own ends a run early, and the run says where.
TEST_F(CommandLineTest, ARunEndsOnlyOnTheUsersStopAndSaysWhere) {
  WriteBytes("types-f6.txt", "KEYDOWN:F6\r\nPAUSE:300\r\nKEYUP:F6\r\nMOVE:33:44\r\n");
  EXPECT_EQ(Tavilo("play types-f6.txt"),
            "tavilo: types-f6.txt types the stop key F6 itself; its own presses do not stop the "
            "playback\ntavilo: played types-f6.txt: 4 lines, 1 pass\nexit=0");
  EXPECT_EQ(Shell("xdotool getmouselocation --shell | head -2 | tr '\\n' ' '"), "X=33 Y=44");

  WriteBytes("long.txt", "MOVE:200:200\r\nPAUSE:8000\r\nMOVE:210:200\r\n");
  const std::string output = Tavilo("play long.txt", "(sleep 0.7; xdotool key F6) & ");
  EXPECT_EQ(output, "tavilo: stopped at line 2 of 3 (F6)\nexit=0");
}

// --for starts passes while its time lasts and lets the last one finish; a
// seed is said so that the run can be made again.
TEST_F(CommandLineTest, ForAWhileWithVariedPauses) {
  WriteBytes("short.txt", "MOVE:200:200\r\nPAUSE:290\r\nMOVE:210:200\r\n");
  const std::string output = Tavilo("play short.txt --for 1s --jitter 20 --seed 77");
  EXPECT_THAT(output, ::testing::StartsWith("tavilo: pauses vary by up to 20 %, seed 77\n"));
  EXPECT_THAT(output, ::testing::MatchesRegex(".*played short.txt: 3 lines, [3-5] passes\nexit=0"));
  EXPECT_THAT(Tavilo("play short.txt --jitter 20"),
              ::testing::MatchesRegex("tavilo: pauses vary by up to 20 %, seed [0-9]+\n.*"));
}

// A file with nothing to play plays no passes, whatever the pass options.
// Passes that wait nowhere still end on F6 or a signal at their boundary,
// and no gap is waited once the time of --for is up.
TEST_F(CommandLineTest, PassesEndOnAStopAndOnTime) {
  WriteBytes("empty.txt", "");
  WriteBytes("words.txt", "no keyword here\r\n");
  for (const char* arguments :
       {"empty.txt --cycle --gap 0", "empty.txt --for 3s", "words.txt --repeat 5"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Tavilo(std::string("play ") + arguments),
              "tavilo: nothing to play in " + std::string(arguments).substr(0, 9) + "\nexit=0");
  }

  WriteBytes("instant.txt", "MOVE:200:200\r\n");
  const struct {
    const char* how;
    std::function<void(pid_t)> stop;
  } stops[] = {
      {"SIGINT", [](pid_t pid) { ::kill(pid, SIGINT); }},
      {"SIGTERM", [](pid_t pid) { ::kill(pid, SIGTERM); }},
      {"SIGHUP", [](pid_t pid) { ::kill(pid, SIGHUP); }},
      {"F6", [](pid_t) { TapKey("F6"); }},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.how);
    const pid_t pid = StartTavilo({"play", "instant.txt", "--cycle", "--gap", "0"});
    Pause(500);
    stop.stop(pid);
    EXPECT_EQ(WaitForExit(pid, 1500), 0);
  }

  WriteBytes("short.txt", "MOVE:200:200\r\nPAUSE:290\r\nMOVE:210:200\r\n");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Tavilo("play short.txt --for 1s --gap 6"),
            "tavilo: played short.txt: 3 lines, 1 pass\nexit=0");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

// A stream plays as it comes, once, in bounded memory; passes would need it
// again.
TEST_F(CommandLineTest, AStreamPlaysAsItComesInBoundedMemory) {
  const pid_t pid = StartInBackground("yes MOVE:1:1 | " + std::string(TAVILO_BINARY) +
                                      " play - >/dev/null 2>stream.log");
  Pause(3000);
  const std::string status = ReadBytes("/proc/" + std::to_string(pid) + "/status");
  const size_t peak = status.find("VmHWM:");
  ASSERT_NE(peak, std::string::npos);
  EXPECT_LT(std::stol(status.substr(peak + 6)), 300L * 1024) << "kB at most, after 3 s";
  ::kill(pid, SIGINT);
  EXPECT_TRUE(WaitForGone(pid, 10000));
  EXPECT_THAT(ReadBytes("stream.log"),
              ::testing::MatchesRegex("tavilo: stopped at line [0-9]+ \\(Ctrl\\+C\\)\n"));

  listener.Collect();
  EXPECT_EQ(Shell("printf 'MOVE:5:5\\r\\nLCLICK:300:300\\r\\nMOVE:x\\r\\n' | " +
                  std::string(TAVILO_BINARY) + " play - 2>&1; echo exit=$?"),
            "tavilo: -:3: MOVE needs X:Y, got 'MOVE:x'\nexit=1");
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("press 300:300 b1", "release 300:300 b1"));
  EXPECT_EQ(Shell("printf '' | " + std::string(TAVILO_BINARY) + " play - 2>&1; echo exit=$?"),
            "tavilo: nothing to play in -\nexit=0");
  Shell("mkfifo pipe.txt");
  for (const char* passes : {"--repeat 2", "--cycle", "--for 1m"}) {
    EXPECT_THAT(
        Tavilo(std::string("play pipe.txt ") + passes),
        HasSubstr(" plays the recording again, and pipe.txt is read once, as it comes; "
                  "give a file\nRun 'tavilo play --help' for its options and examples.\nexit=2"));
  }
}

// Waits beyond 2^32 ms last as long as they say, also scaled by --speed,
// until a stop; a number in any base but ten is no number of seconds.
TEST_F(CommandLineTest, LongWaitsDoNotWrapAround) {
  WriteBytes("short.txt", "MOVE:200:200\r\n");
  WriteBytes("long.txt", "MOVE:200:200\r\nPAUSE:429496720\r\nMOVE:210:200\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"play", "short.txt", "--repeat", "2", "--gap", "4294967.3"},
        {"play", "long.txt", "--speed", "0.1"}}) {
    SCOPED_TRACE(arguments[1]);
    const pid_t pid = StartTavilo(arguments);
    Pause(1000);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "still waiting";
    ::kill(pid, SIGINT);
    EXPECT_EQ(WaitForExit(pid, 1500), 0);
  }
}

// A place beyond the screen is held to its edge; X would wrap it.
TEST_F(CommandLineTest, PlacesBeyondTheScreenStayAtItsEdge) {
  const std::string size = Shell("xdotool getdisplaygeometry");
  const std::string width = size.substr(0, size.find(' '));
  WriteBytes("far.txt", "MOVE:40000:100\r\n");
  Tavilo("play far.txt");
  EXPECT_EQ(Shell("xdotool getmouselocation --shell | head -1"),
            "X=" + std::to_string(std::stoi(width) - 1));
  WriteBytes("far.txt", "MOVE:-40000:100\r\n");
  Tavilo("play far.txt");
  EXPECT_EQ(Shell("xdotool getmouselocation --shell | head -1"), "X=0");
}

TEST_F(CommandLineWithoutDisplayTest, PassesAndJitterUsageErrorsNameTheBadWord) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"play --for 5x", "tavilo: --for: '5x' is not a duration like 90s, 15m or 2h"},
      {"play --for 0s", "tavilo: --for: '0s' is not a duration like 90s, 15m or 2h"},
      {"play --gap -1", "tavilo: --gap: '-1' is not a number of seconds from 0 up to"},
      {"play --jitter 0", "tavilo: --jitter: '0' is not a percentage above 0 and up to 100"},
      {"play --jitter 101", "tavilo: --jitter: '101' is not a percentage above 0 and up to 100"},
      {"play --jitter 5 --seed -1", "tavilo: --seed: '-1' is not a seed"},
      {"play --seed 5", "--seed requires --jitter"},
      {"play --for 1h --repeat 2", "excludes"},
      {"play --window-timeout x", "tavilo: --window-timeout: 'x' is not a number of seconds"},
      {"play --for 0x10", "tavilo: --for: '0x10' is not a duration like 90s, 15m or 2h"},
      {"play --window-timeout 0x5", "tavilo: --window-timeout: '0x5' is not a number of seconds"},
      {"play --gap ' 5'", "tavilo: --gap: ' 5' is not a number of seconds"},
      {"play --gap 1e300", "tavilo: --gap: '1e300' is not a number of seconds from 0 up to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string output = Run(c.arguments);
    EXPECT_THAT(output, HasSubstr(c.message));
    EXPECT_THAT(output, ::testing::EndsWith("exit=2"));
  }
}

}  // namespace
}  // namespace tavilo
