#include <string>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"

namespace tavilo {
namespace {

const DesktopKind& Chosen(const std::string& name) {
  const std::vector<DesktopKind>& built = BuiltDesktops();
  if (name.empty() || name == "auto") {
    for (const DesktopKind& kind : built) {
      if (kind.there()) return kind;
    }
    return built.front();
  }
  for (const DesktopKind& kind : built) {
    if (name == kind.name) return kind;
  }
  throw TaviloError(
      "this tavilo holds no " + name + " desktop (it holds " + BuiltDesktopNames() + ")",
      ErrorKind::Desktop);
}

}  // namespace

std::string BuiltDesktopNames() {
  std::string names;
  for (const DesktopKind& kind : BuiltDesktops()) {
    names += (names.empty() ? "" : ", ") + std::string(kind.name);
  }
  return names;
}

std::unique_ptr<DesktopInput> OpenDesktopNamed(const std::string& name, DesktopUser user) {
  return Chosen(name).open(user);
}

std::unique_ptr<DesktopHotKeys> OpenHotKeysNamed(const std::string& name) {
  return Chosen(name).open_hot_keys();
}

}  // namespace tavilo
