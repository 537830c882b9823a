#pragma once

#include <cstdint>
#include <string>

#include "base/rgb_image.h"
#include "input/dbus/session_bus.h"
#include "input/desktop_screen.h"
#include "input/owned.h"

namespace tavilo {

// The screen as KWin's screenshot service (org.kde.KWin.ScreenShot2
// CaptureArea) gives it: raw 32-bit pixels (blue, green, red, alpha) written
// to a pipe, their size and stride in the answer. KWin lets only the
// programs a desktop file grants it use the service.
class KWinScreen : public DesktopScreen {
 public:
  bool Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) override;

  // What a capture's answer says of its pixels.
  struct Capture {
    uint32_t width = 0, height = 0, stride = 0, format = 0;
  };
  // The `width` x `height` picture in `bytes` (as Capture says they lie),
  // scaled to the size asked where KWin gave more (a scaled output).
  // Throws TaviloError (ErrorKind::Desktop) for a capture of the wrong
  // shape: an unknown format, a stride too short, fewer bytes than the
  // answer promised.
  static void Convert(const Capture& capture, const std::string& bytes, int32_t width,
                      int32_t height, RgbImage& pixels);

 private:
  Owned<sd_bus> bus_;
};

}  // namespace tavilo
