/*
 * Runs desktop programs and xdotool commands for tests that work from outside the program. Window
 * searches and clicks go through one shell helper that hands back text, and the waiting helpers
 * poll such readings until they hold or settle. Programs under test are forked directly instead,
 * so that the caller has a process id to end them with.
 */
#include "support/desktop_driver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <sstream>
#include <thread>

#include "ui/form1_description.h"

namespace tavilo {

std::string Shell(const std::string& command) {
  std::string output;
  // The exit status is dropped too, so a failed command and one that prints nothing both give an
  // empty string.
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return output;
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  // Only the pauses count towards the limit, not the time the condition takes. The last check
  // after the loop means that even a limit of 0 tries once.
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (condition()) return true;
    Pause(20);
  }
  return condition();
}

std::string WaitForSteady(const std::function<std::string()>& read, int milliseconds) {
  std::string last;
  const bool steady = WaitFor(
      [&] {
        const std::string now = read();
        if (!now.empty() && now == last) return true;
        last = now;
        // This wait is not counted by WaitFor either: text that keeps changing can hold the
        // default 10000 ms limit for 500 polls of 320 ms, about 160 s.
        if (!now.empty()) Pause(300);
        return false;
      },
      milliseconds);
  return steady ? last : std::string();
}

std::string FindWindow(const std::string& name, bool visible) {
  // xdotool takes a pattern, so brackets and dots are escaped and the ends anchored: "[F9]."
  // becomes "^\[F9\]\.$". The name must hold no single quote, which would end the shell's quoting.
  const std::string found =
      Shell(std::string("xdotool search ") + (visible ? "--onlyvisible " : "") + "--name '^" +
            std::regex_replace(name, std::regex(R"([\[\].])"), R"(\$&)") + "$'");
  return found.substr(0, found.find('\n'));
}

Point ControlCentre(Control control) {
  // Indexed by the enum's value, so the names must stay in the order of Control.
  static constexpr const char* kNames[] = {"Button1", "Button2", "btnSave", "btnLoad", "chkCycle"};
  const form1::Control& place = form1::kControls[form1::IndexOf(kNames[static_cast<int>(control)])];
  // Panel1 starts at the client area's top-left corner.
  return {place.left + place.width / 2, place.top + place.height / 2};
}

void ClickControl(Control control, Point origin) {
  const Point centre = ControlCentre(control);
  Shell("xdotool mousemove " + std::to_string(origin.x + centre.x) + " " +
        std::to_string(origin.y + centre.y));
  Pause(100);
  Shell("xdotool click 1");
}

void HoldButton(int button) {
  Shell("xdotool mousedown " + std::to_string(button));
  Pause(150);
  Shell("xdotool mouseup " + std::to_string(button));
}

// The output goes nowhere, so no child (a Wine server, say) keeps the test
// runner's pipes open after the test.
int StartProgram(const std::string& program, const std::string& argument) {
  return StartProgram(program,
                      argument.empty() ? std::vector<std::string>{} : std::vector{argument});
}

int StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  // execv wants writable strings; argv points into these copies, which must not change or move
  // before the call.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nowhere = ::open("/dev/null", O_RDWR);
    ::dup2(nowhere, STDIN_FILENO);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

void StopProgram(int pid) {
  // A failed fork gives -1, and kill with 0 or -1 would signal a whole group of processes instead
  // of one.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace tavilo
