#pragma once

#include <csignal>
#include <string>

namespace tavilo {

// What `tavilo stop` sends a playback that a lock file names: the command line
// and the window each take it as their own stop.
inline constexpr int kStopCommandSignal = SIGUSR1;

// While it lives, this process's playback can be ended by `tavilo stop`
// from any terminal of the user's: a lock file in the user's runtime folder
// names the process, locked for as long as it runs, so a lock file that a stop
// can lock is left by a process that is gone.
class PlaybackLock {
 public:
  PlaybackLock();
  ~PlaybackLock();
  PlaybackLock(const PlaybackLock&) = delete;
  PlaybackLock& operator=(const PlaybackLock&) = delete;

 private:
  int handle_ = -1;
  std::string path_;
};

// Sends kStopCommandSignal to every playback of the user's that runs now,
// each by one stop only when two run at once; the number it stopped, or -1
// with `problem` set.
int StopMarkedPlaybacks(std::string& problem);

}  // namespace tavilo
