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
  std::string held;
  for (const DesktopKind& kind : built) {
    if (name == kind.name) return kind;
    held += (held.empty() ? "" : ", ") + std::string(kind.name);
  }
  throw TaviloError("this tavilo holds no " + name + " desktop (it holds " + held + ")",
                    ErrorKind::Desktop);
}

}  // namespace

std::unique_ptr<DesktopInput> OpenDesktopNamed(const std::string& name, DesktopUser user) {
  return Chosen(name).open(user);
}

std::unique_ptr<DesktopHotKeys> OpenHotKeysNamed(const std::string& name) {
  return Chosen(name).open_hot_keys();
}

}  // namespace tavilo
