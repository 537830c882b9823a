#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "input/desktop_input.h"
#include "input/gnome/mutter_session.h"

namespace tavilo {

// GNOME opened to describe the screen only (DesktopNeed::Describing): the
// monitors' places from mutter's display configuration, with no
// remote-desktop session, so nothing is put on the seat (a session on a
// seat without devices taps Shift to bring its keyboard in). It plays
// nothing: each playing call throws.
class GnomeLayout : public DesktopInput {
 public:
  // Throws TaviloError (ErrorKind::Desktop) when mutter does not say.
  GnomeLayout() : monitors_(MutterSession::CurrentLayout()) {}

  bool GetScreenSize(int32_t& width, int32_t& height) override {
    return LayoutExtent(monitors_, width, height);
  }
  void SetCursorPos(int32_t, int32_t) override { NotToPlay(); }
  void InjectButton(int, bool) override { NotToPlay(); }
  void Sleep(uint64_t) override { NotToPlay(); }
  bool KeyEvent(std::string_view, bool) override { NotToPlay(); }
  void Wheel(bool, int32_t) override { NotToPlay(); }

 private:
  [[noreturn]] static void NotToPlay();

  std::vector<MutterMonitor> monitors_;
};

}  // namespace tavilo
