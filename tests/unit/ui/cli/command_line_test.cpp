// The command line over the fake desktop: the library links and runs
// without X11, and play makes the calls its lines say.
#include "ui/cli/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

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

// Every number option takes any decimal form and judges the value; one
// CLI11 turns into an int gets it as plain digits ("010" is ten, not the
// octal eight), and a refusal names the option in Tavilo's words.
TEST(CommandLineLibraryTest, NumbersAreReadAlikeInEveryOption) {
  TempFolder folder;
  WriteBytes("task.txt", "LCLICK:7:8\r\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    int presses;
  } cases[] = {
      {{"--repeat", "2e0"}, 0, 2},      {{"--repeat", "3.0"}, 0, 3},
      {{"--repeat", "010"}, 0, 10},     {{"--repeat", "0x3"}, 2, 0},
      {{"--repeat", "2.5"}, 2, 0},      {{"--look-radius", "5e1"}, 0, 1},
      {{"--look-radius", "5e4"}, 2, 0}, {{"--look-timeout", "1e1"}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    FakeDesktopInput fake;
    std::vector<std::string> arguments{"play", "task.txt"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunTavilo(arguments, fake), c.status);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<std::string> calls = CallsOf(fake);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "LeftDown"), c.presses);
    if (c.status == 2) {
      EXPECT_THAT(said, ::testing::HasSubstr(c.arguments[0]));
      EXPECT_THAT(said, ::testing::HasSubstr("'" + c.arguments[1] + "' is not a"));
      EXPECT_THAT(said, ::testing::Not(::testing::HasSubstr("Could not convert")));
    }
  }
  for (const char* size : {"2e1", "20.0"}) {
    SCOPED_TRACE(size);
    FakeDesktopInput fake;
    ::testing::internal::CaptureStderr();
    RunTavilo({"record", "--look-size", size, "--duration", "0.05", "out.txt"}, fake);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                ::testing::Not(::testing::HasSubstr("--look-size")));
  }
  FakeDesktopInput fake;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunTavilo({"record", "--look-size", "65", "out.txt"}, fake), 2);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("--look-size: '65' is not a look's size from 16 to 64 pixels"));
}

// record --relative needs a desktop that tells the mouse's own motion and
// says so where it cannot.
TEST(CommandLineLibraryTest, ARelativeRecordingNeedsTheMousesOwnMotion) {
  TempFolder folder;
  FakeDesktopInput still;
  still.has_motion = false;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunTavilo({"record", "--relative", "--duration", "0.05", "out.txt"}, still), 1);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("tells where the pointer is but not how the mouse moved, so "
                                   "--relative cannot record here"));

  // Over a pointer that the ticks find at a place, a relative recording
  // writes no move.
  FakeDesktopInput fake;
  fake.MovePointer(40, 50);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunTavilo({"record", "--relative", "--all", "--duration", "0.05", "out.txt"}, fake), 0);
  ::testing::internal::GetCapturedStderr();
  const std::string saved = ReadBytes("out.txt");
  EXPECT_THAT(saved, ::testing::Not(::testing::HasSubstr("MOVE")));
}

}  // namespace
}  // namespace tavilo
