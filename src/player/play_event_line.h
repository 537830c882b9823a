#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/desktop_input.h"

namespace tavilo {

// Replays one event line for one keyword ("MOVE", "LCLICK", "MCLICK",
// "RCLICK", and a drag's "LDOWN", "LUP" and the like): when the keyword
// occurs in the line, moves the pointer to the line's position and, for a
// click keyword, injects the press and release, for a press or release
// keyword that one transition.
// A position that is not a valid integer throws before the pointer moves.
void PlayEventLine(DesktopInput& input, std::string_view keyword, std::string_view line);

// A line as the interpreter reads it: characters with codes 32 and below
// trimmed from both ends, a to z in upper case.
std::string NormalisedLine(std::string_view line);
// The line with characters with codes 32 and below trimmed from both ends.
std::string_view TrimmedLine(std::string_view line);

// The wait of a line holding "PAUSE": p + 10 ms for the number p from the
// line's seventh character as stored. Nothing for another line, or when the
// sum is negative or beyond 32 bits (a hand-edited value: no wait rather
// than weeks). Throws like StrToInt when the number is not valid.
std::optional<uint32_t> PauseLineWait(std::string_view line);

// The whole-desk keyword a line leads with (kWholeDeskKeywords): the text
// before its first colon, as the interpreter reads it, when that is exactly
// one of them; null otherwise.
const char* WholeDeskKeyword(std::string_view line);

// Replays a line that leads with a whole-desk keyword: a key line presses or
// releases its key, a wheel line moves the pointer to its place and turns
// the wheel, a side button's line acts as a click, press or release line.
// Throws TaviloError for a number that is not valid and for a key name
// that the desktop does not know, before anything is injected.
void PlayWholeDeskLine(DesktopInput& input, const char* keyword, std::string_view line);

}  // namespace tavilo
