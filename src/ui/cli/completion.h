#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tavilo {

// The completion of the command line for `shell` (bash, zsh or fish), made
// from its table of commands: the commands, their options, the values they
// take (key names, files) and the recordings; empty for another shell. The
// build writes each with `tavilo --completion SHELL`, and the package
// installs them.
std::string CompletionScript(const CLI::App& app, const std::string& shell);

}  // namespace tavilo
