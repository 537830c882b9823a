#include "input/x11/x11_connection.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace tavilo {
namespace {

std::function<void()> g_last_words;

int ConnectionLost(Display*) {
  std::fflush(stdout);
  std::fprintf(stderr, "tavilo: the connection to the X11 display is broken\n");
  if (g_last_words) g_last_words();
  std::fflush(stderr);
  ::_exit(1);
}

}  // namespace

void SayWhenTheConnectionBreaks() {
  XSetIOErrorHandler(ConnectionLost);
}

void SayWhenTheConnectionBreaks(std::function<void()> last_words) {
  g_last_words = std::move(last_words);
  SayWhenTheConnectionBreaks();
}

}  // namespace tavilo
