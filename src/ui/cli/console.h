#pragma once

#include <chrono>

namespace tavilo {

// What the command line needs of the system it runs on.

// Whether stderr is a terminal.
bool ErrorOutputIsTerminal();

// From now on the signals that end a program from its terminal or from the
// system (Ctrl+C, the terminal closing, a polite kill) end the run instead,
// as its stop key does.
void CatchStopSignals();
bool StopSignalled();

// Waits until `until`, or until `descriptor` (-1 for none) becomes readable,
// or until a stop signal, whichever comes first.
void WaitUntil(std::chrono::steady_clock::time_point until, int descriptor);

}  // namespace tavilo
