#pragma once

// The program under test as a user's shell runs it. TAVILO_BINARY is the
// path of the program, defined by each test target that uses this.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/desktop_driver.h"

namespace tavilo {

// Runs tavilo with `arguments` through the shell; returns its stderr and
// stdout followed by "exit=N".
inline std::string Tavilo(const std::string& arguments, const std::string& environment = "") {
  return Shell(environment + " " + TAVILO_BINARY + " " + arguments + " 2>&1; echo \"exit=$?\"");
}

// Starts tavilo with its arguments in the background; returns its pid.
inline pid_t StartTavilo(std::vector<std::string> arguments) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(TAVILO_BINARY)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(TAVILO_BINARY, argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for a child; its exit status, or -1 when it is still running after
// `milliseconds` (it is then killed).
inline int WaitForExit(pid_t pid, int milliseconds = 20000) {
  int status = 0;
  if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, milliseconds)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavilo
