// The command line's playback over the fake desktop: passes, gaps, seeds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "input/fake/fake_desktop_input.h"
#include "player/pause_jitter.h"
#include "player/player.h"
#include "support/fake_command_line.h"
#include "support/temp_folder.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;

// "tavilo play task.txt ARGUMENTS..." over the fake: its calls, then
// "exit=N".
std::vector<std::string> Play(std::vector<std::string> arguments) {
  // A new fake for each run, so the calls of two runs never mix.
  FakeDesktopInput fake;
  arguments.insert(arguments.begin(), {"play", "task.txt"});
  const int status = RunTavilo(arguments, fake);
  std::vector<std::string> calls = CallsOf(fake);
  // Put last in the list, the status is checked together with the calls, and nothing can have been
  // played after them unnoticed.
  calls.push_back("exit=" + std::to_string(status));
  return calls;
}

TEST(PlaybackPassesTest, AGapBetweenPassesNotAfterTheLast) {
  TempFolder folder;
  WriteBytes("task.txt", "MOVE:1:2\r\nPAUSE:0\r\n");
  // The gap of 40 ms is slept in two slices of 20 ms, and PAUSE:0 itself plays as Sleep(10). Three
  // passes have two gaps, so the last Sleep(10) is followed by the exit.
  EXPECT_THAT(Play({"--repeat", "3", "--gap", "0.04"}),
              ElementsAre("SetCursorPos(1,2)", "Sleep(10)", "Sleep(20)", "Sleep(20)",
                          "SetCursorPos(1,2)", "Sleep(10)", "Sleep(20)", "Sleep(20)",
                          "SetCursorPos(1,2)", "Sleep(10)", "exit=0"));
  EXPECT_THAT(Play({"--repeat", "2"}), ElementsAre("SetCursorPos(1,2)", "Sleep(10)",
                                                   "SetCursorPos(1,2)", "Sleep(10)", "exit=0"))
      << "no gap unless asked";
}

TEST(PlaybackPassesTest, JitterBySeedTheSameTwiceAndAnotherWithAnotherSeed) {
  TempFolder folder;
  std::string file;
  // Twenty different pauses, from 100 to 803, make it unlikely that two seeds give the same waits
  // throughout. The moves between them are what remains once the sleeps are taken out.
  for (int i = 0; i < 20; ++i) file += "PAUSE:" + std::to_string(100 + 37 * i) + "\r\nMOVE:1:1\r\n";
  WriteBytes("task.txt", file);
  const std::vector<std::string> first = Play({"--jitter", "40", "--seed", "12345"});
  EXPECT_EQ(Play({"--jitter", "40", "--seed", "12345"}), first);
  EXPECT_NE(Play({"--jitter", "40", "--seed", "12346"}), first);
  // Waits are played in slices, so jitter can change the number of Sleep calls as well as their
  // lengths; all are dropped before comparing. The list is taken by value, which leaves the
  // caller's whole.
  const auto without_sleeps = [](std::vector<std::string> calls) {
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string& call) { return call.rfind("Sleep", 0) == 0; }),
                calls.end());
    return calls;
  };
  const std::vector<std::string> exact = Play({});
  // Without this, a jitter that did nothing would pass the comparison below.
  EXPECT_NE(exact, first);
  EXPECT_EQ(without_sleeps(first), without_sleeps(exact)) << "only the waits differ";
}

}  // namespace
}  // namespace tavilo
