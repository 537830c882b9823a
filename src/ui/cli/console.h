#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#ifndef _WIN32
#include "ui/playback_lock.h"
#endif

namespace tavilo {

// What the command line needs of the system it runs on.

// Whether stderr is a terminal.
bool ErrorOutputIsTerminal();

// From now on the signals that end a program from its terminal or from the
// system (Ctrl+C, the terminal closing, a polite kill) end the run instead,
// as its stop key does.
void CatchStopSignals();
bool StopSignalled();
// What the stop signal was, as a person names it ("Ctrl+C").
std::string StopSignalName();

// While it lives, this process's playback can be ended by `tavilo stop`
// from any terminal of the user's, as a stop signal ends it (its name:
// "tavilo stop"): a lock file in the user's runtime folder names the process
// for as long as it runs. A stop it brought ends with it (bind goes on).
class StoppableByCommand {
 public:
  StoppableByCommand();
  ~StoppableByCommand();
  StoppableByCommand(const StoppableByCommand&) = delete;
  StoppableByCommand& operator=(const StoppableByCommand&) = delete;

 private:
#ifdef _WIN32
  intptr_t handle_ = -1;
  std::string path_;
#else
  PlaybackLock lock_;
#endif
};
// Ends every playback of the user's that runs now (tavilo stop); the number
// it asked to stop, or -1 with `problem` set.
int StopRunningPlaybacks(std::string& problem);

// Waits until `until`, or until `descriptor` (-1 for none) becomes readable,
// or until a stop signal, whichever comes first.
void WaitUntil(std::chrono::steady_clock::time_point until, int descriptor);

// Hands `path` to the desktop's viewer (xdg-open on Linux); returns false,
// having said why, when that fails.
bool OpenWithViewer(const std::string& path);

}  // namespace tavilo
