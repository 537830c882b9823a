#pragma once

#include <string>
#include <string_view>

namespace tavilo {

// What the command line says of a line, in words that name the line's form.

// For a line that cannot be played with `message` (what its step raised):
// where a number was not read, what the kind found in it needs and what
// the line holds ("MOVE needs X:Y, got 'MOVE:5'"; a keyword found inside
// the line is said to be: "MOVE (inside the line) needs X:Y, got
// 'REMOVE:1:2'"); any other message as it is, its number quoted once.
std::string LineProblemText(std::string_view line, const std::string& message);

// For a line that plays as nothing (no keyword in it): "'LCLIK' is no line
// kind (did you mean LCLICK?)", the hint where a keyword is near; empty for
// a blank line.
std::string NoLineKindText(std::string_view line);

}  // namespace tavilo
