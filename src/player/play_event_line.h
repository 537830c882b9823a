#pragma once

#include <string>

#include "input/desktop_input.h"
#include "script/event_list.h"

namespace tavilo {

// Which steps a playback leaves out (see StepGroup).
struct StepSkips {
  bool moves = false;
  bool clicks = false;  // clicks, presses, releases, the wheels, the side buttons
  bool keys = false;
  bool windows = false;  // a bad WINDOW line then fails nothing
  bool looks = false;    // a bad LOOK line then fails nothing
};

// How far the places of the lines are moved: where the window they were
// made in is now, less where it was.
struct PlaceShift {
  int32_t dx = 0;
  int32_t dy = 0;
};

// A place moved by `shift`, kept within 32 bits.
int32_t Shifted(int32_t place, int32_t shift);

// Whether `skips` leaves `step` out.
bool Skipped(const LineStep& step, StepSkips skips);

// Replays line `index` of `list` on the desktop: its steps in order, less
// those `skips` leaves out. A move goes to its place; a click moves there and
// injects the press and the release, a press or release line that one
// transition; a wheel line moves to its place and turns the wheel; a pause
// line sleeps. A failed step throws TaviloError with its message when it is
// reached, and so does a key name that the desktop does not know, before
// that step injects anything. Every place is moved by `shift`. A window or
// look line plays nothing here (only a bad one fails): the player finds its
// window, or its look, before it plays the line (Player), and the shift
// says where it found it.
void PlayEventLine(DesktopInput& input, const EventList& list, int index, StepSkips skips,
                   PlaceShift shift = {});
// The same for a line read on its own.
void PlayEventLine(DesktopInput& input, const ReadLine& line, StepSkips skips,
                   PlaceShift shift = {});

// The wait of a line's pause steps, in milliseconds (0 for none).
uint32_t WaitOf(LineSteps steps);

}  // namespace tavilo
