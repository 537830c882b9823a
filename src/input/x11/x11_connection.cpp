#include "input/x11/x11_connection.h"

#include <X11/Xlib.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <bitset>
#include <chrono>
#include <cstring>
#include <utility>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

std::function<void(const std::string&)> g_last_words;

// The error codes an ErrorTrap noted.
std::bitset<256> g_trapped;

int NoteError(Display*, XErrorEvent* error) {
  g_trapped.set(error->error_code);
  return 0;
}

int ConnectionLost(Display*) {
  if (g_last_words) g_last_words("the connection to the X11 display is broken");
  return 0;
}

// How long a server that took the connection is given to answer.
constexpr auto kSilenceLimit = std::chrono::seconds(5);

// A socket that closes itself.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

// Connects to the local socket of display `name` (":0", "unix:0.1"), as
// Xlib tries them: the abstract one, then the file. False for a display
// that is not local, or where nothing listens.
bool ConnectLocally(const std::string& name, Socket& socket) {
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = name.substr(0, colon);
  if (!host.empty() && host != "unix") return false;
  const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (const bool abstract : {true, false}) {
    socket.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket.fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const auto size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    if (::connect(socket.fd, reinterpret_cast<sockaddr*>(&address), size) == 0) return true;
    ::close(socket.fd);
    socket.fd = -1;
  }
  return false;
}

// Asks the server of display `name` for its greeting, as a client's first
// words do, and waits for any answer; throws when none comes.
void CheckTheServerAnswers(const std::string& name) {
  Socket socket;
  if (!ConnectLocally(name, socket)) return;
  // Byte order, then protocol 11.0 with no authorisation.
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (::send(socket.fd, setup, sizeof setup, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof setup)) {
    return;
  }
  pollfd readable = {socket.fd, POLLIN, 0};
  const int ready =
      ::poll(&readable, 1, static_cast<int>(std::chrono::milliseconds(kSilenceLimit).count()));
  if (ready > 0) return;
  const std::string display = "the X11 display \"" + name + "\"";
  if (ready < 0 && errno == EINTR) {
    throw TaviloError("the wait for " + display + " was interrupted", ErrorKind::Desktop);
  }
  if (ready == 0) {
    throw TaviloError(
        display + " did not answer within " + std::to_string(kSilenceLimit.count()) + " s",
        ErrorKind::Desktop);
  }
}

}  // namespace

Display* OpenDisplayThatAnswers(const char* name) {
  CheckTheServerAnswers(XDisplayName(name));
  return XOpenDisplay(name);
}

ErrorTrap::ErrorTrap() {
  g_trapped.reset();
  previous_ = XSetErrorHandler(NoteError);
}

ErrorTrap::~ErrorTrap() {
  XSetErrorHandler(previous_);
}

bool ErrorTrap::Caught(int code) const {
  return code == 0 ? g_trapped.any() : g_trapped.test(static_cast<size_t>(code) & 255);
}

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
