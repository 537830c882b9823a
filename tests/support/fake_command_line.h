#pragma once

// The command line over the fake desktop, as the program's main runs it.
#include <memory>
#include <string>
#include <vector>

#include "input/fake/fake_desktop_input.h"
#include "ui/cli/command_line.h"

namespace tavilo {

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

// Runs "tavilo ARGUMENTS..." over `fake`; the exit status.
inline int RunTavilo(std::vector<std::string> arguments, FakeDesktopInput& fake) {
  arguments.insert(arguments.begin(), "tavilo");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return RunCommandLine(static_cast<int>(arguments.size()), argv.data(),
                        [&fake] { return std::make_unique<ForwardingDesktop>(fake); });
}

// The fake's calls, as the tests name them.
inline std::vector<std::string> CallsOf(const FakeDesktopInput& fake) {
  std::vector<std::string> calls;
  for (const auto& call : fake.Calls()) calls.push_back(ToString(call));
  return calls;
}

}  // namespace tavilo
