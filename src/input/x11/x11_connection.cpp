#include "input/x11/x11_connection.h"

#include <X11/Xlib.h>

#include <utility>

namespace tavilo {
namespace {

std::function<void(const std::string&)> g_last_words;

int ConnectionLost(Display*) {
  if (g_last_words) g_last_words("the connection to the X11 display is broken");
  return 0;
}

}  // namespace

void SayWhenTheConnectionBreaks() {
  XSetIOErrorHandler(ConnectionLost);
}

void SayWhenTheConnectionBreaks(std::function<void(const std::string& why)> last_words) {
  g_last_words = std::move(last_words);
  SayWhenTheConnectionBreaks();
}

std::string CannotOpenDisplay(const char* name) {
  return std::string("cannot open the X11 display \"") + (name != nullptr ? name : "") +
         "\" (an X11 session, or XWayland, with DISPLAY set)";
}

}  // namespace tavilo
