#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace tavilo {

// When its connection to the X server breaks, Xlib calls a handler and then
// ends the process itself. Tavilo's handler hands the reason to the last
// words its frontend gave (which say it, let a recording save itself, and
// end the program); Xlib ends it when there are none. Every connection
// Tavilo opens installs the handler; it is the process's, whichever
// connection broke.
void SayWhenTheConnectionBreaks();
// Sets the last words and installs the handler.
void SayWhenTheConnectionBreaks(std::function<void(const std::string& why)> last_words);

// Why no connection opened to the display `name` (null or empty: DISPLAY).
std::string CannotOpenDisplay(const char* name);

// Opens the display as XOpenDisplay does, but first makes sure that a
// server on its local socket answers: Xlib would wait for ever for one that
// takes the connection and says nothing. Throws TaviloError when it says
// nothing for 5 s, or a signal ends the wait; null where XOpenDisplay
// fails. A display over TCP is not asked first.
Display* OpenDisplayThatAnswers(const char* name);

// While it lives, X errors are noted instead of ending the process, as Xlib
// does at an error it was not told to expect. Errors of requests made
// before it must be in first (a reply, or XSync); the handler before it
// comes back when it goes.
class ErrorTrap {
 public:
  ErrorTrap();
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Whether an error came, of `code` or (0) of any kind, among the
  // requests answered so far.
  bool Caught(int code = 0) const;

 private:
  XErrorHandler previous_;
};

}  // namespace tavilo
