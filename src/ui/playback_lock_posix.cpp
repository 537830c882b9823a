#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "script/file_access.h"
#include "ui/playback_lock.h"

namespace tavilo {
namespace {

constexpr const char* kMarkPrefix = "tavilo-play-";
constexpr const char* kMarkSuffix = ".lock";
// A lock file that a `tavilo stop` has taken: renamed, so that each playback is
// stopped, and counted, by one stop only.
constexpr const char* kTakenSuffix = ".stopping";

}  // namespace

// The lock file is named after the process, locked while it lives: a
// lock file that `tavilo stop` can lock is left by a process that is gone.
PlaybackLock::PlaybackLock() {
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

PlaybackLock::~PlaybackLock() {
  if (handle_ < 0) return;
  ::unlink(path_.c_str());
  ::unlink((path_.substr(0, path_.size() - std::strlen(kMarkSuffix)) + kTakenSuffix).c_str());
  ::close(handle_);
}

int StopMarkedPlaybacks(std::string& problem) {
  const std::string folder = UserRuntimeFolder(problem);
  if (folder.empty()) return -1;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) {
    problem = "cannot read " + folder;
    return -1;
  }
  int stopped = 0;
  const std::string prefix = kMarkPrefix;
  const auto ends_with = [](const std::string& name, const std::string& suffix) {
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    const bool taken = ends_with(name, kTakenSuffix);
    if (name.rfind(prefix, 0) != 0 || !(taken || ends_with(name, kMarkSuffix))) continue;
    const std::string digits =
        name.substr(prefix.size(),
                    name.size() - prefix.size() - std::strlen(taken ? kTakenSuffix : kMarkSuffix));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
        digits.size() > 9) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());  // its process is gone
    } else if (!taken && pid > 0 && pid != ::getpid() &&
               // Of two stops at once, the one whose rename takes the lock file
               // stops that playback and counts it.
               ::rename(path.c_str(), (folder + "/" + prefix + digits + kTakenSuffix).c_str()) ==
                   0 &&
               ::kill(pid, kStopCommandSignal) == 0) {
      ++stopped;
    }
    ::close(fd);
  }
  ::closedir(listing);
  return stopped;
}

}  // namespace tavilo
