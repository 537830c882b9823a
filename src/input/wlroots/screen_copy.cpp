#include "input/wlroots/screen_copy.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "input/wayland/wayland_wait.h"
#include "screencopy-client-protocol.h"

namespace tavilo {
namespace {

// Longer than any refresh; a compositor that has not copied by then is not
// waited for.
constexpr std::chrono::milliseconds kCopyTime{1000};

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
              uint32_t height, uint32_t stride) {
  static_cast<ScreenCopy*>(data)->Offered(format, width, height, stride);
}
void OnFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<ScreenCopy*>(data)->Flags(flags);
}
void OnReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<ScreenCopy*>(data)->Ended(true);
}
void OnFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<ScreenCopy*>(data)->Ended(false);
}
const zwlr_screencopy_frame_v1_listener kFrameListener = {OnBuffer, OnFlags, OnReady, OnFailed};

// Where red, green and blue lie in a pixel's four bytes, for the formats
// compositors copy into: those with 32 bits per pixel, little-endian as
// wl_shm's formats are.
struct ByteOrder {
  int red = 2, green = 1, blue = 0;
};
bool ByteOrderOf(uint32_t format, ByteOrder& order) {
  switch (format) {
    case WL_SHM_FORMAT_ARGB8888:
    case WL_SHM_FORMAT_XRGB8888:
      order = {2, 1, 0};
      return true;
    case WL_SHM_FORMAT_ABGR8888:
    case WL_SHM_FORMAT_XBGR8888:
      order = {0, 1, 2};
      return true;
    default:
      return false;
  }
}

// Where the point `x`,`y` of a region `width` x `height`, in the output's
// logical coordinates, lies in the region as the output's buffer holds it:
// the output's transform turned back. The buffer's region is `height`
// wide and `width` high when the transform turns by a quarter.
struct BufferPoint {
  double x, y;
};
BufferPoint InBuffer(int32_t transform, double x, double y, double width, double height) {
  switch (transform) {
    case WL_OUTPUT_TRANSFORM_90:
      return {y, width - x};
    case WL_OUTPUT_TRANSFORM_180:
      return {width - x, height - y};
    case WL_OUTPUT_TRANSFORM_270:
      return {height - y, x};
    case WL_OUTPUT_TRANSFORM_FLIPPED:
      return {width - x, y};
    case WL_OUTPUT_TRANSFORM_FLIPPED_90:
      return {y, x};
    case WL_OUTPUT_TRANSFORM_FLIPPED_180:
      return {x, height - y};
    case WL_OUTPUT_TRANSFORM_FLIPPED_270:
      return {height - y, width - x};
    default:
      return {x, y};
  }
}

bool TurnsAQuarter(int32_t transform) {
  return (transform & 1) != 0;  // 90 and 270, flipped or not
}

}  // namespace

ScreenCopy::~ScreenCopy() {
  Release();
}

void ScreenCopy::Release() {
  if (pool_ != nullptr) wl_shm_pool_destroy(pool_);
  pool_ = nullptr;
  if (memory_ != nullptr) ::munmap(memory_, size_);
  memory_ = nullptr;
  size_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ScreenCopy::Reserve(size_t bytes) {
  if (bytes <= size_) return true;
  Release();
  fd_ = memfd_create("tavilo-screen", MFD_CLOEXEC);
  if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) {
    Release();
    return false;
  }
  memory_ = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (memory_ == MAP_FAILED) {
    memory_ = nullptr;
    Release();
    return false;
  }
  size_ = bytes;
  pool_ = wl_shm_create_pool(shm_, fd_, static_cast<int32_t>(bytes));
  return true;
}

void ScreenCopy::Offered(uint32_t format, uint32_t width, uint32_t height, uint32_t stride) {
  ByteOrder order;
  const size_t bytes = size_t{stride} * height;
  if (!ByteOrderOf(format, order) || width == 0 || height == 0 || stride < width * 4 ||
      bytes > INT32_MAX || !Reserve(bytes)) {
    state_ = State::kFailed;
    return;
  }
  format_ = format;
  buffer_width_ = width;
  buffer_height_ = height;
  stride_ = stride;
  buffer_ =
      wl_shm_pool_create_buffer(pool_, 0, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                static_cast<int32_t>(stride), format);
  zwlr_screencopy_frame_v1_copy(frame_, buffer_);
}

// A copy that takes too long has failed; a signal ends the wait as a failed
// copy too, so that the run sees its stop at once.
bool ScreenCopy::AwaitEnd() {
  const WaylandWait wait = WaitOnWaylandFor(display_, std::chrono::steady_clock::now() + kCopyTime,
                                            [this] { return state_ != State::kWaiting; });
  if (wait == WaylandWait::Lost) return false;
  if (wait != WaylandWait::Done) state_ = State::kFailed;
  return true;
}

ScreenCopy::Result ScreenCopy::Copy(const OutputPlace& output, int32_t x, int32_t y, int32_t width,
                                    int32_t height, RgbImage& pixels, int32_t to_x, int32_t to_y) {
  state_ = State::kWaiting;
  y_invert_ = false;
  // A turned output is copied whole and cut here: compositors disagree on
  // where a region of one lies in its buffer.
  const bool whole = output.transform != WL_OUTPUT_TRANSFORM_NORMAL;
  frame_ = whole ? zwlr_screencopy_manager_v1_capture_output(manager_, 0, output.output)
                 : zwlr_screencopy_manager_v1_capture_output_region(manager_, 0, output.output, x,
                                                                    y, width, height);
  zwlr_screencopy_frame_v1_add_listener(frame_, &kFrameListener, this);
  const bool connected = AwaitEnd();
  zwlr_screencopy_frame_v1_destroy(frame_);
  frame_ = nullptr;
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  buffer_ = nullptr;
  if (!connected) return Result::kLost;
  if (state_ != State::kReady) return Result::kFailed;
  ByteOrder order;
  ByteOrderOf(format_, order);
  // The buffer holds the output's own pixels, turned as the output turns
  // them: more pixels than logical ones on a scaled output, so each logical
  // pixel takes the one under its middle.
  const double copied_width = whole ? output.width : width;
  const double copied_height = whole ? output.height : height;
  const bool quarter = TurnsAQuarter(output.transform);
  const double buffer_width = quarter ? copied_height : copied_width;
  const double buffer_height = quarter ? copied_width : copied_height;
  const auto* from = static_cast<const uint8_t*>(memory_);
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* out = pixels.At(to_x, to_y + row);
    for (int32_t column = 0; column < width; ++column, out += 3) {
      const double logical_x = (whole ? x : 0) + column + 0.5;
      const double logical_y = (whole ? y : 0) + row + 0.5;
      const BufferPoint at =
          InBuffer(output.transform, logical_x, logical_y, copied_width, copied_height);
      const auto source_column = std::min<uint32_t>(
          static_cast<uint32_t>(at.x * buffer_width_ / buffer_width), buffer_width_ - 1);
      uint32_t source_row = std::min<uint32_t>(
          static_cast<uint32_t>(at.y * buffer_height_ / buffer_height), buffer_height_ - 1);
      if (y_invert_) source_row = buffer_height_ - 1 - source_row;
      const uint8_t* pixel = from + size_t{source_row} * stride_ + size_t{source_column} * 4;
      out[0] = pixel[order.red];
      out[1] = pixel[order.green];
      out[2] = pixel[order.blue];
    }
  }
  return Result::kCopied;
}

}  // namespace tavilo
