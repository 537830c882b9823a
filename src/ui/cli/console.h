#pragma once

#include <chrono>
#include <string>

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

// Waits until `until`, or until `descriptor` (-1 for none) becomes readable,
// or until a stop signal, whichever comes first.
void WaitUntil(std::chrono::steady_clock::time_point until, int descriptor);

// Ends the program at once with `status`, whatever it was doing (the
// platform will not let it go on: its desktop went away).
[[noreturn]] void EndNow(int status);

// Hands `path` to the desktop's viewer (xdg-open on Linux); returns false,
// having said why, when that fails.
bool OpenWithViewer(const std::string& path);

}  // namespace tavilo
