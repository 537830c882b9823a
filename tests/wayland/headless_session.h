#pragma once

// A headless compositor of the tests' own, run as a plain user (sway
// refuses root, and the tests run as root in CI: they then make a user of
// their own), and wev windows that log what reaches a Wayland client.
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/desktop_driver.h"

namespace tavilo {

// The user, folders and processes of a compositor's session; each
// compositor says how it starts and what its clients' environment is.
class HeadlessSession {
 public:
  virtual ~HeadlessSession() {
    // The last started first: the clients, then what they ran in.
    for (auto pid = children_.rbegin(); pid != children_.rend(); ++pid) Stop(*pid);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  const std::string& Folder() const { return folder_; }
  // Where its clients find the compositor's socket.
  const std::string& Runtime() const { return runtime_; }

  // The environment of a client of this compositor.
  virtual std::string Environment() const = 0;
  // Runs `command` as the session's user, in its environment; what it
  // printed (stdout only, unless it says 2>&1).
  std::string Run(const std::string& command) const {
    return Shell(AsUser(Environment() + " sh -c '" + command + "'"));
  }

  // Starts `command` as the user in the background, its output to `log`;
  // its pid (the command's own: it is exec'ed).
  pid_t Background(const std::string& command, const std::string& log) {
    const std::string pid_file = folder_ + "/pid-" + std::to_string(children_.size());
    std::ofstream(log).close();
    ::chmod(log.c_str(), 0666);
    std::ofstream(pid_file).close();
    ::chmod(pid_file.c_str(), 0666);
    Shell("(" +
          AsUser(Environment() + " sh -c 'echo $$ > " + pid_file + "; exec " + command + "'") +
          ") >" + log + " 2>&1 &");
    return Adopt(pid_file);
  }
  // A process the session's own commands started, by the file its pid was
  // written to; stopped with the session.
  pid_t Adopt(const std::string& pid_file) {
    pid_t pid = 0;
    WaitFor([&] {
      std::ifstream(pid_file) >> pid;
      return pid > 0;
    });
    if (pid > 0) children_.push_back(pid);
    return pid;
  }

  // Stops a process this session started, by its pid.
  void Stop(pid_t pid) {
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return;
    WaitFor([pid] { return ::kill(pid, 0) != 0; }, 5000);
    ::kill(pid, SIGKILL);
  }

 protected:
  // Makes the user (when run as root) and the session's folders: the
  // folder, where the user writes, and its runtime folder.
  HeadlessSession() {
    if (::geteuid() == 0) {
      // Made under a lock: the test programs run side by side.
      user_ = Shell(TAVILO_TEST_USER_SCRIPT);
      const passwd* account = ::getpwnam(user_.c_str());
      if (account != nullptr) owner_ = account->pw_uid;
    } else {
      owner_ = ::geteuid();
    }
    folder_ = Shell("mktemp -d /tmp/tavilo-wayland-XXXXXX");
    runtime_ = folder_ + "/run";
    std::filesystem::create_directory(runtime_);
    ::chmod(folder_.c_str(), 0755);
    // The user writes its recordings and logs there.
    if (::chown(folder_.c_str(), owner_, static_cast<gid_t>(-1)) != 0) return;
    ::chmod(runtime_.c_str(), 0700);
    if (::chown(runtime_.c_str(), owner_, static_cast<gid_t>(-1)) != 0) return;
  }

  std::string AsUser(const std::string& command) const {
    return user_.empty() ? command : "runuser -u " + user_ + " -- " + command;
  }

  std::string user_;
  uid_t owner_ = 0;
  std::string folder_;
  std::string runtime_;

 private:
  std::vector<pid_t> children_;
};

// What one wev window saw, one event a line: "motion 100 200" (a move, or
// the pointer coming in, in the window's places), "button 272
// pressed", "wheel vertical 2", "key A" (a key pressed, by the symbol it
// typed: with Shift held, A), "release a". wev takes a new pointer each time
// the seat gains a device, and each live one gets every event: an event
// that other objects of the same kind just had is that one again (each
// event once: identical events in a row to one object are each kept).
class WevLog {
 public:
  // How the compositor tells a wheel's notches: as discrete steps (wlroots,
  // mutter), or as distances of 15 a notch (KWin's fake input).
  enum class Wheels { Discrete, ByDistance };
  explicit WevLog(std::string path, Wheels wheels = Wheels::Discrete)
      : path_(std::move(path)), wheels_(wheels) {}

  std::vector<std::string> Events() const {
    static const std::regex object(R"(^\[(\d+):\s*(\w+)\] (.*))");
    // The pointer coming into the window is a move too.
    static const std::regex motion(
        R"(^(?:motion: time|enter: serial): -?\d+;.* x, y: (-?\d+)\.\d+, (-?\d+)\.\d+)");
    static const std::regex button(R"(^button: .*button: (\d+) \(\w+\), state: \d \((\w+)\))");
    static const std::regex discrete(R"(^axis_stop: axis: \d \((\w+)\), discrete: (-?\d+))");
    static const std::regex distance(R"(^axis: time: -?\d+; axis: \d \((\w+)\), value: (-?\d+))");
    const std::regex& wheel = wheels_ == Wheels::Discrete ? discrete : distance;
    static const std::regex key(R"(^key: .*state: \d \((\w+)\))");
    static const std::regex symbol(R"(^\s+sym: (\S+))");
    std::vector<std::string> events;
    // By interface: the words of the last event kept, and the objects that
    // had it.
    struct Kept {
      std::string what;
      std::vector<std::string> ids;
    };
    std::map<std::string, Kept> last;
    std::ifstream in(path_);
    bool pressed = false;
    bool keyboard_line = false;
    std::smatch found;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_search(line, found, symbol)) {
        if (keyboard_line) events.push_back((pressed ? "key " : "release ") + found[1].str());
        keyboard_line = false;
        continue;
      }
      keyboard_line = false;
      if (!std::regex_search(line, found, object)) continue;
      const std::string id = found[1].str();
      const std::string interface = found[2].str();
      const std::string what = found[3].str();
      const bool event = std::regex_search(what, motion) || std::regex_search(what, button) ||
                         std::regex_search(what, wheel) || std::regex_search(what, key);
      if (!event) continue;
      const auto previous = last.find(interface);
      if (previous != last.end() && previous->second.what == what) {
        std::vector<std::string>& had = previous->second.ids;
        if (std::find(had.begin(), had.end(), id) == had.end()) {
          had.push_back(id);
          continue;
        }
      }
      last[interface] = {what, {id}};
      if (std::regex_search(what, found, motion)) {
        events.push_back("motion " + found[1].str() + " " + found[2].str());
      } else if (std::regex_search(what, found, button)) {
        events.push_back("button " + found[1].str() + " " + found[2].str());
      } else if (std::regex_search(what, found, wheel)) {
        const int notches = std::stoi(found[2].str()) / (wheels_ == Wheels::Discrete ? 1 : 15);
        events.push_back("wheel " + found[1].str() + " " + std::to_string(notches));
      } else if (std::regex_search(what, found, key)) {
        pressed = found[1].str() == "pressed";
        keyboard_line = true;
      }
    }
    return events;
  }

 private:
  std::string path_;
  Wheels wheels_;
};

// The events that are not moves.
inline std::vector<std::string> Presses(const std::vector<std::string>& events) {
  std::vector<std::string> presses;
  for (const std::string& event : events) {
    if (event.rfind("motion ", 0) != 0) presses.push_back(event);
  }
  return presses;
}

}  // namespace tavilo
