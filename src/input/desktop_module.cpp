// The one symbol of a desktop module: the DesktopKind its folder defines.
// Made into a module per desktop for the command line, which loads a
// desktop's libraries only when a command opens it.
#include "input/desktop_factory.h"

namespace tavilo {
const DesktopKind& TAVILO_DESKTOP_FUNCTION();
}  // namespace tavilo

extern "C" __attribute__((visibility("default"))) const tavilo::DesktopKind* tavilo_desktop() {
  return &tavilo::TAVILO_DESKTOP_FUNCTION();
}
