#include "input/kde/kwin_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

// What both KWins call their windows and the active one.
constexpr const char* kPrelude = R"(var ws = workspace;
var all = ws.windowList ? ws.windowList() : ws.clientList();
function active() { return ws.activeWindow !== undefined ? ws.activeWindow : ws.activeClient; }
function shown(w) {
  if (w.onAllDesktops) return true;
  if (w.desktops !== undefined && ws.currentDesktop !== null && typeof ws.currentDesktop === "object")
    return w.desktops.indexOf(ws.currentDesktop) >= 0;
  return w.desktop === ws.currentDesktop || w.desktop === -1;
}
)";

// The list, the topmost first: KWin's stacking order where it tells it.
constexpr const char* kList =
    R"(var order = ws.stackingOrder !== undefined ? ws.stackingOrder : all;
var on = active();
var out = [];
for (var i = order.length - 1; i >= 0; --i) {
  var w = order[i];
  if (!w || w.deleted || !(w.normalWindow || w.dialog)) continue;
  var g = w.clientGeometry || w.frameGeometry || w.geometry;
  out.push({id: String(w.internalId), caption: String(w.caption),
            resourceClass: String(w.resourceClass || w.desktopFileName || ""),
            x: g.x, y: g.y, width: g.width, height: g.height,
            minimized: !!w.minimized || !shown(w), active: w === on, pid: w.pid || 0});
}
answer(JSON.stringify(out));
)";

[[noreturn]] void Wrong(const std::string& what) {
  throw TaviloError("KWin's script answered " + what, ErrorKind::Desktop);
}

int32_t Place(const nlohmann::json& window, const char* key) {
  const auto found = window.find(key);
  if (found == window.end() || !found->is_number()) {
    Wrong("a window without a number \"" + std::string(key) + "\"");
  }
  const double value = found->get<double>();
  if (!std::isfinite(value)) Wrong("a window whose \"" + std::string(key) + "\" is no place");
  return static_cast<int32_t>(std::clamp(std::lround(value), -2147483647L, 2147483647L));
}

std::string Text(const nlohmann::json& window, const char* key) {
  const auto found = window.find(key);
  if (found == window.end() || !found->is_string()) {
    Wrong("a window without a text \"" + std::string(key) + "\"");
  }
  return found->get<std::string>();
}

bool Flag(const nlohmann::json& window, const char* key) {
  const auto found = window.find(key);
  if (found == window.end() || !found->is_boolean()) {
    Wrong("a window without a true or false \"" + std::string(key) + "\"");
  }
  return found->get<bool>();
}

}  // namespace

uint64_t KWinWindows::NumberOf(const std::string& uuid) {
  const auto [found, added] = numbers_.try_emplace(uuid, uuids_.size() + 1);
  if (added) uuids_.push_back(uuid);
  return found->second;
}

std::vector<DesktopWindow> KWinWindows::Parse(const std::string& answer, uint64_t& active) {
  const nlohmann::json list = nlohmann::json::parse(answer, nullptr, false);
  if (list.is_discarded()) Wrong("what is not JSON");
  if (list.is_object() && list.contains("error") && list["error"].is_string()) {
    Wrong("an error: " + list["error"].get<std::string>());
  }
  if (!list.is_array()) Wrong("no list of windows");
  std::vector<DesktopWindow> windows;
  active = 0;
  const pid_t own = ::getpid();
  for (const nlohmann::json& entry : list) {
    if (!entry.is_object()) Wrong("a window that is no object");
    DesktopWindow window;
    window.id = NumberOf(Text(entry, "id"));
    window.title = Text(entry, "caption");
    window.window_class = Text(entry, "resourceClass");
    window.x = Place(entry, "x");
    window.y = Place(entry, "y");
    window.width = std::max(Place(entry, "width"), 0);
    window.height = std::max(Place(entry, "height"), 0);
    window.minimised = Flag(entry, "minimized");
    window.own = Place(entry, "pid") == own;
    if (Flag(entry, "active")) active = window.id;
    windows.push_back(std::move(window));
  }
  return windows;
}

std::vector<DesktopWindow> KWinWindows::List(uint64_t& active) {
  return Parse(Ask(std::string(kPrelude) + kList), active);
}

std::string KWinWindows::Ask(const std::string& body) {
  if (scripts_ == nullptr) scripts_ = std::make_unique<KWinScripts>();
  return scripts_->Run(body);
}

std::vector<DesktopWindow> KWinWindows::OpenWindows() {
  uint64_t active = 0;
  return List(active);
}

bool KWinWindows::Describe(uint64_t id, DesktopWindow& window) {
  for (DesktopWindow& open : OpenWindows()) {
    if (open.id != id) continue;
    window = std::move(open);
    return true;
  }
  return false;
}

bool KWinWindows::WindowAt(int32_t x, int32_t y, DesktopWindow& window) {
  for (DesktopWindow& open : OpenWindows()) {
    if (open.minimised || x < open.x || y < open.y || int64_t{x} >= int64_t{open.x} + open.width ||
        int64_t{y} >= int64_t{open.y} + open.height) {
      continue;
    }
    window = std::move(open);
    return true;
  }
  return false;
}

bool KWinWindows::FocusedWindow(DesktopWindow& window) {
  uint64_t active = 0;
  for (DesktopWindow& open : List(active)) {
    if (open.id != active) continue;
    window = std::move(open);
    return true;
  }
  return false;
}

bool KWinWindows::IsActive(uint64_t id) {
  uint64_t active = 0;
  List(active);
  return active != 0 && active == id;
}

void KWinWindows::Activate(uint64_t id) {
  if (id == 0 || id > uuids_.size()) return;
  // The UUID is KWin's own, in braces and hex digits: safe inside quotes.
  const std::string& uuid = uuids_[id - 1];
  if (uuid.find_first_not_of("{}-0123456789abcdefABCDEF") != std::string::npos) return;
  Ask(std::string(kPrelude) + "var id = \"" + uuid + "\";\n" + R"(var found = null;
for (var i = 0; i < all.length; ++i) if (String(all[i].internalId) === id) found = all[i];
if (found) {
  if (found.minimized) found.minimized = false;
  if (!shown(found) && found.desktop !== undefined && found.desktop > 0) ws.currentDesktop = found.desktop;
  if (ws.activeWindow !== undefined) ws.activeWindow = found; else ws.activeClient = found;
}
answer(found ? "yes" : "no");
)");
}

}  // namespace tavilo
