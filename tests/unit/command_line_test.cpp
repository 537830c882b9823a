// The command line over the fake desktop: the library links and runs
// without X11, and play makes the calls its lines say.
#include "ui/cli/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "input/fake/fake_desktop_input.h"
#include "support/temp_folder.h"

namespace tavilo {
namespace {

// Hands the test's fake to the command, which owns what it opens.
class ForwardingDesktop : public DesktopInput {
 public:
  explicit ForwardingDesktop(FakeDesktopInput& fake) : fake_(fake) {}
  bool GetCursorPos(CursorPoint& point) override { return fake_.GetCursorPos(point); }
  PressState ButtonState(int button) override { return fake_.ButtonState(button); }
  PressState KeyState(const KeyName& key) override { return fake_.KeyState(key); }
  void SetCursorPos(int32_t x, int32_t y) override { fake_.SetCursorPos(x, y); }
  void InjectButton(int button, bool down) override { fake_.InjectButton(button, down); }
  void Sleep(uint32_t milliseconds) override { fake_.Sleep(milliseconds); }
  bool KeyEvent(std::string_view name, bool down) override { return fake_.KeyEvent(name, down); }
  void Wheel(bool horizontal, int32_t notches) override { fake_.Wheel(horizontal, notches); }
  DesktopWindows* Windows() override { return fake_.Windows(); }

 private:
  FakeDesktopInput& fake_;
};

int RunTavilo(std::vector<std::string> arguments, FakeDesktopInput& fake) {
  arguments.insert(arguments.begin(), "tavilo");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return RunCommandLine(static_cast<int>(arguments.size()), argv.data(),
                        [&fake] { return std::make_unique<ForwardingDesktop>(fake); });
}

TEST(CommandLineLibraryTest, PlaysAndDescribesOverTheFakeDesktop) {
  TempFolder folder;
  WriteBytes("task.txt", "MOVE:5:6\r\nPAUSE:0\r\nLCLICK:7:8\r\nKEYDOWN:a\r\nKEYUP:a\r\n");
  FakeDesktopInput fake;
  EXPECT_EQ(RunTavilo({"play", "task.txt"}, fake), 0);
  std::vector<std::string> calls;
  for (const auto& call : fake.Calls()) calls.push_back(ToString(call));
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
  std::vector<std::string> calls;
  for (const auto& call : fake.Calls()) calls.push_back(ToString(call));
  EXPECT_EQ(calls.front(), "Sleep(20)") << "the pause: 200 ms / 10";
  EXPECT_EQ(std::count(calls.begin() + 1, calls.end(), "Sleep(20)"), 10)
      << "five looks, 40 ms apart, in slices of 20 ms";
  EXPECT_EQ(calls.size(), 11u) << "nothing clicked";
}

}  // namespace
}  // namespace tavilo
