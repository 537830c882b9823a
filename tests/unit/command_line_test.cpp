// The command line over the fake desktop: the library links and runs
// without X11, and play makes the calls its lines say.
#include "ui/cli/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_command_line.h"
#include "support/temp_folder.h"

namespace tavilo {
namespace {

TEST(CommandLineLibraryTest, PlaysAndDescribesOverTheFakeDesktop) {
  TempFolder folder;
  WriteBytes("task.txt", "MOVE:5:6\r\nPAUSE:0\r\nLCLICK:7:8\r\nKEYDOWN:a\r\nKEYUP:a\r\n");
  FakeDesktopInput fake;
  EXPECT_EQ(RunTavilo({"play", "task.txt"}, fake), 0);
  const std::vector<std::string> calls = CallsOf(fake);
  EXPECT_THAT(calls, ::testing::ElementsAre("SetCursorPos(5,6)", "Sleep(10)", "SetCursorPos(7,8)",
                                            "LeftDown", "LeftUp", "KeyDown(a)", "KeyUp(a)"));
  EXPECT_EQ(RunTavilo({"info", "task.txt"}, fake), 0);
  EXPECT_EQ(RunTavilo({"play", "task.txt", "--speed", "nan"}, fake), 2);
}

// Waiting for a window is not the recording's time: --speed leaves it as
// it is, while the pause line is played ten times as fast.
TEST(CommandLineLibraryTest, TheWaitForAWindowIsNeverScaled) {
  TempFolder folder;
  WriteBytes("task.txt", "PAUSE:190\r\nWINDOW:1:2:3:4:Gedit:Doc\r\nLCLICK:7:8\r\n");
  FakeDesktopInput fake;
  EXPECT_EQ(RunTavilo({"play", "task.txt", "--speed", "10", "--window-timeout", "0.2"}, fake), 1);
  const std::vector<std::string> calls = CallsOf(fake);
  EXPECT_EQ(calls.front(), "Sleep(20)") << "the pause: 200 ms / 10";
  EXPECT_EQ(std::count(calls.begin() + 1, calls.end(), "Sleep(20)"), 10)
      << "five looks, 40 ms apart, in slices of 20 ms";
  EXPECT_EQ(calls.size(), 11u) << "nothing clicked";
}

}  // namespace
}  // namespace tavilo
