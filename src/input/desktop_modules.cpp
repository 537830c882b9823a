// The desktops of the command line, each a module loaded when a command
// first opens a desktop: a command that opens none (--version, --help, info,
// stop) maps none of their libraries. Modules are found beside the program
// (a build folder), then where the package installs them.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"

namespace tavilo {
namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string self(path, static_cast<size_t>(length));
  return self.substr(0, self.find_last_of('/') + 1);
}

// The desktop of module `name`, loaded once; null (and `why` says it) when
// it cannot be loaded, as where this system lacks its libraries. Modules
// come from the program's own folder only: without it, a relative place
// would load whatever the current folder or the library path holds.
const DesktopKind* LoadModule(const std::string& name, std::string& why) {
  struct Loaded {
    const DesktopKind* kind;
    std::string why;
  };
  static std::map<std::string, Loaded> loaded;
  const auto known = loaded.find(name);
  if (known != loaded.end()) {
    why = known->second.why;
    return known->second.kind;
  }
  const auto remember = [&](const DesktopKind* kind, const std::string& reason) {
    why = reason;
    return (loaded[name] = {kind, reason}).kind;
  };
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    return remember(nullptr, "the program's own folder is unknown (/proc/self/exe cannot be read)");
  }
  const std::string file = "tavilo-desktop-" + name + ".so";
  std::string reasons;
  for (const std::string& place : {folder + file, folder + TAVILO_MODULES_FROM_BINDIR "/" + file}) {
    // Functions are bound when first called, as the program's own are:
    // binding every one at once costs a short command a twentieth of its
    // start.
    void* module = ::dlopen(place.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = ::dlerror();
      reasons += (reasons.empty() ? "" : "; ") + std::string(error != nullptr ? error : place);
      continue;
    }
    using Entry = const DesktopKind* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, "tavilo_desktop"));
    if (entry == nullptr) return remember(nullptr, place + " is not a desktop of Tavilo's");
    return remember(entry(), "");
  }
  return remember(nullptr, reasons);
}

}  // namespace

// The modules, in the order "auto" tries them: "name=VARIABLE,..." as the
// build lists them.
const std::vector<DesktopEntry>& DesktopEntries() {
  static const std::vector<DesktopEntry> entries = [] {
    std::vector<DesktopEntry> list;
    const std::string text = TAVILO_DESKTOP_MODULES;
    for (size_t start = 0; start < text.size();) {
      const size_t end = std::min(text.find(',', start), text.size());
      const std::string entry = text.substr(start, end - start);
      const size_t equals = entry.find('=');
      list.push_back({entry.substr(0, equals),
                      equals == std::string::npos ? "" : entry.substr(equals + 1), LoadModule});
      start = end + 1;
    }
    return list;
  }();
  return entries;
}

}  // namespace tavilo
