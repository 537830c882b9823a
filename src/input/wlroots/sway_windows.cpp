/*
 * Talks to sway over its IPC socket and turns the window tree it answers with into a flat list,
 * floating windows ahead of tiled ones. Each query fetches the whole tree again and searches the
 * new list, so the socket is the only state that lasts between calls. An exchange that fails
 * closes the socket for good; there is no reconnecting, and later queries find no windows.
 */
#include "input/wlroots/sway_windows.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

namespace tavilo {
namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr uint32_t kRunCommand = 0;
constexpr uint32_t kGetTree = 4;

// A stream socket may take fewer bytes than it is offered, so each round goes on from where the
// last write stopped.
bool WriteAll(int socket, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(socket, bytes, size);
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

// A read of 0 bytes means the other side closed the connection, which is a failure here because
// the full size was expected.
bool ReadAll(int socket, char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t done = ::read(socket, bytes, size);
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

// A key that is missing or holds something other than a number reads as 0.
int32_t Number(const nlohmann::json& node, const char* key) {
  const auto found = node.find(key);
  return found != node.end() && found->is_number() ? found->get<int32_t>() : 0;
}

std::string Text(const nlohmann::json& node, const char* key) {
  const auto found = node.find(key);
  return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A window: a container that shows a program's surface.
bool IsView(const nlohmann::json& node) {
  return node.contains("pid") && node["pid"].is_number() &&
         (node.contains("app_id") || node.contains("window_properties"));
}

// Walks the tree depth first and sorts each view into one of the two lists. Everything below a
// floating container counts as floating, however deep it lies.
void Collect(const nlohmann::json& node, std::vector<DesktopWindow>& floating,
             std::vector<DesktopWindow>& tiled, uint64_t& focused, bool in_floating) {
  if (IsView(node)) {
    DesktopWindow window;
    window.id = node.value("id", uint64_t{0});
    const nlohmann::json& rect = node["rect"];
    const nlohmann::json& content = node["window_rect"];
    // window_rect is relative to the container's rect: a container at x 100 whose content starts
    // at x 2 gives 102.
    window.x = Number(rect, "x") + Number(content, "x");
    window.y = Number(rect, "y") + Number(content, "y");
    window.width = Number(content, "width");
    window.height = Number(content, "height");
    window.window_class = Text(node, "app_id");
    // An XWayland window has no app_id string, so its X11 class is used.
    if (window.window_class.empty() && node.contains("window_properties")) {
      window.window_class = Text(node["window_properties"], "class");
    }
    window.title = Text(node, "name");
    window.own = node["pid"].get<int64_t>() == static_cast<int64_t>(::getpid());
    window.minimised = !node.value("visible", false);
    // Only views get this far, so focus on an empty workspace leaves the id at 0.
    if (node.value("focused", false)) focused = window.id;
    (in_floating ? floating : tiled).push_back(window);
  }
  for (const char* children : {"nodes", "floating_nodes"}) {
    const auto found = node.find(children);
    if (found == node.end() || !found->is_array()) continue;
    // Of floating windows, the last is the topmost.
    const bool floating_children = in_floating || std::strcmp(children, "floating_nodes") == 0;
    // Walked backwards so that the topmost comes first: children A, B, C are visited as C, B, A.
    // WindowAt relies on this, as it takes the first window that holds the point.
    for (auto child = found->rbegin(); child != found->rend(); ++child) {
      Collect(*child, floating, tiled, focused, floating_children);
    }
  }
}

}  // namespace

std::vector<DesktopWindow> SwayTreeWindows(const std::string& tree, uint64_t& focused) {
  focused = 0;
  std::vector<DesktopWindow> floating;
  std::vector<DesktopWindow> tiled;
  // With exceptions turned off, text that is not JSON gives a discarded value, handled below as no
  // windows.
  const nlohmann::json root = nlohmann::json::parse(tree, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return {};
  Collect(root, floating, tiled, focused, false);
  floating.insert(floating.end(), tiled.begin(), tiled.end());
  return floating;
}

SwayWindows::SwayWindows() {
  const char* path = std::getenv("SWAYSOCK");
  // The path must fit in sun_path together with its terminating null; the strcpy below depends on
  // this check.
  if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof(sockaddr_un::sun_path)) {
    return;
  }
  socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path);
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_);
    socket_ = -1;
  }
}

SwayWindows::~SwayWindows() {
  if (socket_ >= 0) ::close(socket_);
}

std::string SwayWindows::Ask(uint32_t type, const std::string& payload) {
  if (socket_ < 0) return "";
  // The header is 14 bytes: the 6 of the magic, then the payload's length and the message type, 4
  // bytes each in the machine's own byte order. The answer's header has the same layout and is
  // read into the same buffer.
  char header[sizeof kMagic + 8];
  std::memcpy(header, kMagic, sizeof kMagic);
  const auto length = static_cast<uint32_t>(payload.size());
  std::memcpy(header + sizeof kMagic, &length, 4);
  std::memcpy(header + sizeof kMagic + 4, &type, 4);
  if (!WriteAll(socket_, header, sizeof header) ||
      !WriteAll(socket_, payload.data(), payload.size()) ||
      !ReadAll(socket_, header, sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    ::close(socket_);
    // After a broken exchange the position in the stream is unknown, so the socket is given up and
    // later calls return at once.
    socket_ = -1;
    return "";
  }
  uint32_t answer_length = 0;
  std::memcpy(&answer_length, header + sizeof kMagic, 4);
  std::string answer(answer_length, '\0');
  if (!ReadAll(socket_, answer.data(), answer.size())) {
    ::close(socket_);
    socket_ = -1;
    return "";
  }
  return answer;
}

std::vector<DesktopWindow> SwayWindows::Windows(uint64_t& focused) {
  return SwayTreeWindows(Ask(kGetTree, ""), focused);
}

std::vector<DesktopWindow> SwayWindows::OpenWindows() {
  uint64_t focused = 0;
  return Windows(focused);
}

bool SwayWindows::Describe(uint64_t id, DesktopWindow& window) {
  for (const DesktopWindow& open : OpenWindows()) {
    if (open.id != id) continue;
    window = open;
    return true;
  }
  return false;
}

bool SwayWindows::WindowAt(int32_t x, int32_t y, DesktopWindow& window) {
  for (const DesktopWindow& open : OpenWindows()) {
    // The right and bottom edges are exclusive: a window at x 100 with width 50 holds 100 to 149.
    if (open.minimised || x < open.x || y < open.y || x - open.x >= open.width ||
        y - open.y >= open.height) {
      continue;
    }
    window = open;
    return true;
  }
  return false;
}

bool SwayWindows::FocusedWindow(DesktopWindow& window) {
  uint64_t focused = 0;
  for (const DesktopWindow& open : Windows(focused)) {
    if (open.id != focused || focused == 0) continue;
    window = open;
    return true;
  }
  return false;
}

bool SwayWindows::IsActive(uint64_t id) {
  uint64_t focused = 0;
  Windows(focused);
  return focused != 0 && focused == id;
}

void SwayWindows::Activate(uint64_t id) {
  // The answer is read and dropped; left in the stream, it would be taken for the answer to the
  // next request.
  Ask(kRunCommand, "[con_id=" + std::to_string(id) + "] focus");
}

}  // namespace tavilo
