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
#include <cstring>

#include "script/file_access.h"
#include "script/text_codec.h"
#include "ui/cli/console.h"
#include "ui/playback_lock.h"

namespace tavilo {
namespace {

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

// Empties the signal pipe: once the stop a byte stood for is dealt with,
// a byte left there would end every later wait at once.
void DrainSignalPipe() {
  char bytes[64];
  while (g_signal_pipe[0] >= 0 && ::read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
  }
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
    // A byte of a stop already dealt with (bind goes on after a playback's).
    if (ready > 0 && (watched[0].revents & POLLIN) != 0 && !StopSignalled()) DrainSignalPipe();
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

StoppableByCommand::StoppableByCommand() = default;

// A stop the command asked for ends this playback only: bind goes on.
StoppableByCommand::~StoppableByCommand() {
  if (g_stop_signal == kStopCommandSignal) {
    g_stop_signal = 0;
    DrainSignalPipe();
  }
}

int StopRunningPlaybacks(std::string& problem) {
  return StopMarkedPlaybacks(problem);
}

}  // namespace tavilo
