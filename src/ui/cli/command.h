#pragma once

#include <CLI/CLI.hpp>
#include <memory>

#include "ui/cli/command_line.h"

namespace tavilo {

// One command of the command line: it adds its subcommand with its options
// to the application, and runs when the user chose it.
class Command {
 public:
  virtual ~Command() = default;

  virtual CLI::App* Add(CLI::App& app) = 0;
  // Whether the command drives a desktop, and so takes --desktop.
  virtual bool DrivesADesktop() const { return false; }
  // Returns the exit status: 0 done, 1 the job failed.
  virtual int Run(const DesktopOpener& open_desktop) = 0;
};

std::unique_ptr<Command> MakePlayCommand();
std::unique_ptr<Command> MakeRecordCommand();
std::unique_ptr<Command> MakeInfoCommand();
std::unique_ptr<Command> MakeShowCommand();
std::unique_ptr<Command> MakeBindCommand(const HotKeysOpener& open_hot_keys);
std::unique_ptr<Command> MakeStopCommand();
std::unique_ptr<Command> MakeKeysCommand();

}  // namespace tavilo
