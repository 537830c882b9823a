#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "script/file_access.h"
#include "script/text_codec.h"
#include "ui/cli/console.h"

namespace tavilo {
namespace {

// What `tavilo stop` sends a playback that its mark names.
constexpr int kStopCommandSignal = SIGUSR1;
constexpr const char* kMarkPrefix = "tavilo-play-";
constexpr const char* kMarkSuffix = ".lock";

volatile std::sig_atomic_t g_stop_signal = 0;
// A signal also writes a byte here, so a wait that began just before it
// still ends at once.
int g_signal_pipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
  g_stop_signal = signal;
  const int saved = errno;
  if (g_signal_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

bool ErrorOutputIsTerminal() {
  return ::isatty(STDERR_FILENO) != 0;
}

void CatchStopSignals() {
  if (g_signal_pipe[0] < 0 && ::pipe(g_signal_pipe) == 0) {
    for (int end : g_signal_pipe) {
      ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
      ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, kStopCommandSignal}) {
    ::sigaction(signal, &action, nullptr);
  }
}

bool StopSignalled() {
  return g_stop_signal != 0;
}

std::string StopSignalName() {
  switch (g_stop_signal) {
    case SIGINT:
      return "Ctrl+C";
    case SIGHUP:
      return "the terminal closed";
    case SIGTERM:
      return "SIGTERM";
    case kStopCommandSignal:
      return "tavilo stop";
  }
  return "a signal";
}

void WaitUntil(std::chrono::steady_clock::time_point until, int descriptor) {
  while (!StopSignalled()) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000),
                           static_cast<long>(nanoseconds % 1000000000)};
    pollfd watched[2] = {{g_signal_pipe[0], POLLIN, 0}, {descriptor, POLLIN, 0}};
    const int ready = ::ppoll(watched, 2, &timeout, nullptr);
    if (ready > 0 && (watched[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) return;
    if (ready < 0 && errno != EINTR) return;
  }
}

bool OpenWithViewer(const std::string& path) {
  char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "tavilo: cannot run xdg-open to show %s\n", EscapedControls(path).c_str());
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::fprintf(stderr, "tavilo: xdg-open could not show %s\n", EscapedControls(path).c_str());
  return false;
}

// The mark is a file named after the process, locked while it lives: a
// mark that `tavilo stop` can lock is left by a process that is gone.
StoppableByCommand::StoppableByCommand() {
  std::string problem;
  const std::string folder = UserRuntimeFolder(problem);
  if (folder.empty()) return;
  path_ = folder + "/" + kMarkPrefix + std::to_string(::getpid()) + kMarkSuffix;
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  handle_ = fd;
}

// A stop the command asked for ends this playback only: bind goes on.
StoppableByCommand::~StoppableByCommand() {
  if (handle_ >= 0) {
    ::unlink(path_.c_str());
    ::close(static_cast<int>(handle_));
  }
  if (g_stop_signal == kStopCommandSignal) g_stop_signal = 0;
}

int StopRunningPlaybacks(std::string& problem) {
  const std::string folder = UserRuntimeFolder(problem);
  if (folder.empty()) return -1;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) {
    problem = "cannot read " + folder;
    return -1;
  }
  int stopped = 0;
  const std::string prefix = kMarkPrefix;
  const std::string suffix = kMarkSuffix;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());  // its process is gone
    } else if (pid > 0 && pid != ::getpid() && ::kill(pid, kStopCommandSignal) == 0) {
      ++stopped;
    }
    ::close(fd);
  }
  ::closedir(listing);
  return stopped;
}

}  // namespace tavilo
