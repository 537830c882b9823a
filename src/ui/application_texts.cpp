#include "ui/application_texts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/ascii_text.h"

namespace tavilo {

std::string ErrorReportText(const std::string& message) {
  std::string text = message;
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += ".";
  // A message box lays out its whole text before it shows, so a huge
  // message (a hand-edited number of a million digits) is cut, at a
  // character's start, and marked.
  if (text.size() > kMaxErrorReportSize) {
    size_t cut = kMaxErrorReportSize;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "\xE2\x80\xA6";  // "…"
  }
  return text;
}

std::string ApplicationTitle(const std::string& executable_path) {
  const size_t slash = executable_path.find_last_of("/\\");
  std::string name =
      slash == std::string::npos ? executable_path : executable_path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  return name.substr(0, 1) +
         LowerAsciiCopy(std::string_view(name).substr(std::min<size_t>(1, name.size())));
}

void WarnInAWaylandSession() {
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const char* session_type = std::getenv("XDG_SESSION_TYPE");
  if ((wayland_display != nullptr && *wayland_display != '\0') ||
      (session_type != nullptr && std::string(session_type) == "wayland")) {
    std::fprintf(stderr,
                 "tavilo: warning: this is a Wayland session; Tavilo runs through XWayland and "
                 "sees and drives the mouse only over X11 windows (log in to an X11 session for "
                 "everything to work)\n");
  }
}

}  // namespace tavilo
