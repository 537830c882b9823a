#pragma once

// The command line over the fake desktop, as the program's main runs it.
#include <memory>
#include <string>
#include <vector>

#include "input/fake/fake_desktop_input.h"
#include "input/forwarding_desktop.h"
#include "ui/cli/command_line.h"

namespace tavilo {

// Runs "tavilo ARGUMENTS..." over `fake`; the exit status.
inline int RunTavilo(std::vector<std::string> arguments, FakeDesktopInput& fake) {
  arguments.insert(arguments.begin(), "tavilo");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return RunCommandLine(static_cast<int>(arguments.size()), argv.data(),
                        // The command owns what it opens: a desktop that hands every call to the
                        // test's fake.
                        [&fake](const std::string&, DesktopNeed) {
                          return std::make_unique<ForwardingDesktop>(fake);
                        });
}

// The fake's calls, as the tests name them.
inline std::vector<std::string> CallsOf(const FakeDesktopInput& fake) {
  std::vector<std::string> calls;
  for (const auto& call : fake.Calls()) calls.push_back(ToString(call));
  return calls;
}

}  // namespace tavilo
