#pragma once

#include <pipewire/pipewire.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "input/desktop_screen.h"
#include "input/gnome/mutter_session.h"
#include "input/owned.h"

namespace tavilo {

template <>
void Release<pw_thread_loop>::operator()(pw_thread_loop* loop) const;
template <>
void Release<pw_context>::operator()(pw_context* context) const;
template <>
void Release<pw_core>::operator()(pw_core* core) const;
template <>
void Release<pw_stream>::operator()(pw_stream* stream) const;

// The screen as the screen casts of a mutter session show it, one PipeWire
// stream a monitor, taken on a thread of PipeWire's own. mutter sends a
// frame when the screen changes (without the pointer); the newest is held,
// not copied, and Read copies only the area asked from it. The streams go
// before the session that made them.
class PipeWireScreen : public DesktopScreen {
 public:
  // Connects to PipeWire and to each monitor's stream, and waits for each
  // one's first frame up to kFirstFrameSeconds; throws TaviloError
  // (ErrorKind::Desktop) when PipeWire cannot be reached or a stream shows
  // nothing.
  explicit PipeWireScreen(const std::vector<MutterMonitor>& monitors);
  ~PipeWireScreen() override;
  PipeWireScreen(const PipeWireScreen&) = delete;
  PipeWireScreen& operator=(const PipeWireScreen&) = delete;

  bool Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) override;

  // Generous: a first frame missed costs a whole run its looks, and a
  // loaded machine links the streams late.
  static constexpr int kFirstFrameSeconds = 5;

  // A monitor's stream and the newest frame it sent.
  struct Monitor {
    pw_thread_loop* loop = nullptr;  // signalled at each frame
    MutterMonitor place;
    Owned<pw_stream> stream;
    spa_hook listener{};
    uint32_t format = 0;  // SPA_VIDEO_FORMAT_*
    int32_t width = 0, height = 0;
    pw_buffer* held = nullptr;
  };

 private:
  void Open(const std::vector<MutterMonitor>& monitors);
  void Close();
  // Copies `area`, the part of the picture at `x`,`y` that `monitor`
  // shows, into `pixels`; false before its first frame.
  bool CopyFrom(const Monitor& monitor, const ScreenArea& area, int32_t x, int32_t y,
                RgbImage& pixels);

  Owned<pw_thread_loop> loop_;
  Owned<pw_context> context_;
  Owned<pw_core> core_;
  std::vector<std::unique_ptr<Monitor>> monitors_;
};

}  // namespace tavilo
