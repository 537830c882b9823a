#include "input/gnome/pipewire_screen.h"

#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/tavilo_error.h"

namespace tavilo {

template <>
void Release<pw_thread_loop>::operator()(pw_thread_loop* loop) const {
  pw_thread_loop_destroy(loop);
}
template <>
void Release<pw_context>::operator()(pw_context* context) const {
  pw_context_destroy(context);
}
template <>
void Release<pw_core>::operator()(pw_core* core) const {
  pw_core_disconnect(core);
}
template <>
void Release<pw_stream>::operator()(pw_stream* stream) const {
  pw_stream_destroy(stream);
}

namespace {

using Monitor = PipeWireScreen::Monitor;

// Holds the thread loop's lock for a scope.
class LoopLock {
 public:
  explicit LoopLock(pw_thread_loop* loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
  ~LoopLock() { pw_thread_loop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pw_thread_loop* loop_;
};

void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto& monitor = *static_cast<Monitor*>(data);
  if (id != SPA_PARAM_Format || param == nullptr) return;
  spa_video_info_raw info{};
  if (spa_format_video_raw_parse(param, &info) < 0) return;
  monitor.format = info.format;
  monitor.width = static_cast<int32_t>(info.size.width);
  monitor.height = static_cast<int32_t>(info.size.height);
}

// Keeps the newest frame that holds pixels and gives the others back.
void OnProcess(void* data) {
  auto& monitor = *static_cast<Monitor*>(data);
  pw_buffer* newest = nullptr;
  while (pw_buffer* buffer = pw_stream_dequeue_buffer(monitor.stream.get())) {
    const spa_data& plane = buffer->buffer->datas[0];
    // A frame that says only where the pointer went carries no pixels.
    const bool pixels = buffer->buffer->n_datas > 0 && plane.data != nullptr &&
                        plane.chunk != nullptr && plane.chunk->size > 0 &&
                        (plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) == 0;
    if (!pixels) {
      pw_stream_queue_buffer(monitor.stream.get(), buffer);
      continue;
    }
    if (newest != nullptr) pw_stream_queue_buffer(monitor.stream.get(), newest);
    newest = buffer;
  }
  if (newest == nullptr) return;
  if (monitor.held != nullptr) pw_stream_queue_buffer(monitor.stream.get(), monitor.held);
  monitor.held = newest;
  pw_thread_loop_signal(monitor.loop, false);
}

const pw_stream_events kStreamEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.param_changed = OnParamChanged;
  events.process = OnProcess;
  return events;
}();

}  // namespace

PipeWireScreen::PipeWireScreen(const std::vector<MutterMonitor>& monitors) {
  try {
    Open(monitors);
  } catch (...) {
    Close();
    throw;
  }
}

void PipeWireScreen::Open(const std::vector<MutterMonitor>& monitors) {
  pw_init(nullptr, nullptr);
  loop_.reset(pw_thread_loop_new("tavilo-screen", nullptr));
  if (loop_ == nullptr) throw TaviloError("cannot start PipeWire's loop", ErrorKind::Desktop);
  context_.reset(pw_context_new(pw_thread_loop_get_loop(loop_.get()), nullptr, 0));
  if (context_ == nullptr || pw_thread_loop_start(loop_.get()) < 0) {
    throw TaviloError("cannot start PipeWire's loop", ErrorKind::Desktop);
  }
  const LoopLock lock(loop_.get());
  core_.reset(pw_context_connect(context_.get(), nullptr, 0));
  if (core_ == nullptr) {
    throw TaviloError("cannot reach PipeWire to read GNOME's screen", ErrorKind::Desktop);
  }
  for (const MutterMonitor& place : monitors) {
    // Kept at once, so that Close lets go of it however this ends.
    Monitor* monitor = monitors_.emplace_back(std::make_unique<Monitor>()).get();
    monitor->loop = loop_.get();
    monitor->place = place;
    monitor->stream.reset(
        pw_stream_new(core_.get(), "tavilo-screen",
                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr)));
    if (monitor->stream == nullptr) {
      throw TaviloError("PipeWire would not make a stream", ErrorKind::Desktop);
    }
    pw_stream_add_listener(monitor->stream.get(), &monitor->listener, &kStreamEvents, monitor);
    // Plain pixels in memory, four bytes each, of any size and rate.
    uint8_t room[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(room, sizeof(room));
    spa_rectangle size{1920, 1080}, least{1, 1}, most{16384, 16384};
    spa_fraction rate{0, 1}, slowest{0, 1}, fastest{1000, 1};
    const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &least, &most),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &fastest)));
    if (pw_stream_connect(
            monitor->stream.get(), PW_DIRECTION_INPUT, place.node,
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
            &format, 1) < 0) {
      throw TaviloError("PipeWire would not connect to GNOME's screen cast", ErrorKind::Desktop);
    }
  }
  // A stream's first frame comes a moment after it connects, once
  // PipeWire's session manager has linked it.
  timespec deadline{};
  pw_thread_loop_get_time(loop_.get(), &deadline, kFirstFrameSeconds * SPA_NSEC_PER_SEC);
  for (const auto& monitor : monitors_) {
    while (monitor->held == nullptr) {
      if (pw_thread_loop_timed_wait_full(loop_.get(), &deadline) != 0) {
        throw TaviloError(
            "GNOME's screen casts showed nothing (PipeWire's session manager, as wireplumber, "
            "links them)",
            ErrorKind::Desktop);
      }
    }
  }
}

PipeWireScreen::~PipeWireScreen() {
  Close();
}

// The streams go under the loop's lock, while its thread may call them;
// the rest once the thread has stopped.
void PipeWireScreen::Close() {
  if (loop_ == nullptr) return;
  {
    const LoopLock lock(loop_.get());
    for (const auto& monitor : monitors_) {
      if (monitor->stream == nullptr) continue;
      if (monitor->held != nullptr) pw_stream_queue_buffer(monitor->stream.get(), monitor->held);
      spa_hook_remove(&monitor->listener);
      monitor->stream.reset();
    }
    core_.reset();
  }
  pw_thread_loop_stop(loop_.get());
  context_.reset();
  loop_.reset();
}

bool PipeWireScreen::CopyFrom(const Monitor& monitor, const ScreenArea& area, int32_t x, int32_t y,
                              RgbImage& pixels) {
  if (monitor.held == nullptr || monitor.width <= 0 || monitor.height <= 0) return false;
  const spa_data& plane = monitor.held->buffer->datas[0];
  const int64_t stride =
      plane.chunk->stride > 0 ? plane.chunk->stride : static_cast<int64_t>(monitor.width) * 4;
  const auto* bytes = static_cast<const uint8_t*>(plane.data) + plane.chunk->offset;
  const uint64_t size = std::min<uint64_t>(plane.chunk->size, plane.maxsize);
  const MutterMonitor& place = monitor.place;
  const bool red_first =
      monitor.format == SPA_VIDEO_FORMAT_RGBx || monitor.format == SPA_VIDEO_FORMAT_RGBA;
  // A scaled monitor sends more pixels than its place in the layout holds.
  for (int64_t row = area.top; row < area.bottom; ++row) {
    const int64_t from_y = (row - place.y) * monitor.height / place.height;
    for (int64_t column = area.left; column < area.right; ++column) {
      const int64_t from_x = (column - place.x) * monitor.width / place.width;
      const uint64_t at = static_cast<uint64_t>(from_y * stride + from_x * 4);
      if (at + 4 > size) return false;
      const uint8_t* pixel = bytes + at;
      uint8_t* to = pixels.At(static_cast<int32_t>(column - x), static_cast<int32_t>(row - y));
      to[0] = red_first ? pixel[0] : pixel[2];
      to[1] = pixel[1];
      to[2] = red_first ? pixel[2] : pixel[0];
    }
  }
  return true;
}

bool PipeWireScreen::Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) {
  if (width <= 0 || height <= 0) return false;
  pixels.Resize(width, height);
  const ScreenArea asked{x, y, int64_t{x} + width, int64_t{y} + height};
  const LoopLock lock(loop_.get());
  for (const auto& monitor : monitors_) {
    const MutterMonitor& place = monitor->place;
    const ScreenArea area = asked.Within(
        {place.x, place.y, int64_t{place.x} + place.width, int64_t{place.y} + place.height});
    if (!area.Empty() && !CopyFrom(*monitor, area, x, y, pixels)) return false;
  }
  return true;
}

}  // namespace tavilo
