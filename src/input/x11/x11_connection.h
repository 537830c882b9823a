#pragma once

#include <functional>

namespace tavilo {

// When its connection to the X server breaks, Xlib calls a handler and then
// ends the process. Tavilo's handler says so in Tavilo's words ("tavilo:
// the connection to the X11 display is broken"), then runs the last words
// given, if any (a recording saves itself). Every connection Tavilo opens
// installs it; the handler is the process's, whichever connection broke.
void SayWhenTheConnectionBreaks();
// Sets the last words and installs the handler.
void SayWhenTheConnectionBreaks(std::function<void()> last_words);

}  // namespace tavilo
