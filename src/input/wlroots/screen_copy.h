#pragma once

#include <cstddef>
#include <cstdint>

#include "base/rgb_image.h"

struct wl_buffer;
struct wl_display;
struct wl_output;
struct wl_shm;
struct wl_shm_pool;
struct zwlr_screencopy_manager_v1;
struct zwlr_screencopy_frame_v1;

namespace tavilo {

// Reads the screen of a wlroots compositor through its screen copy: a
// region of one output, without the pointer, copied by the compositor into
// shared memory of this reader's own (kept, and grown when a region needs
// more). The compositor copies its next frame, so a copy waits at most one
// refresh; one that does not come within a second counts as failed rather
// than holding the playback.
class ScreenCopy {
 public:
  ScreenCopy(wl_display* display, zwlr_screencopy_manager_v1* manager, wl_shm* shm)
      : display_(display), manager_(manager), shm_(shm) {}
  ~ScreenCopy();
  ScreenCopy(const ScreenCopy&) = delete;
  ScreenCopy& operator=(const ScreenCopy&) = delete;

  enum class Result { kCopied, kFailed, kLost };
  // An output as a copy needs it: its logical size, and how it turns its
  // pixels (wl_output's transform), which a copy turns back.
  struct OutputPlace {
    wl_output* output;
    int32_t width, height;
    int32_t transform;
  };
  // Copies the `width` x `height` pixels at `x`,`y` of `output`, in that
  // output's logical coordinates, into `pixels` with their top left corner
  // at `to_x`,`to_y` (which `pixels` holds). kFailed when the compositor
  // refused the copy, gave a format read here by no rule, or took too long;
  // kLost when the connection broke.
  Result Copy(const OutputPlace& output, int32_t x, int32_t y, int32_t width, int32_t height,
              RgbImage& pixels, int32_t to_x, int32_t to_y);

  // The frame's events reach these.
  void Offered(uint32_t format, uint32_t width, uint32_t height, uint32_t stride);
  void Flags(uint32_t flags) { y_invert_ = (flags & 1) != 0; }
  void Ended(bool copied) { state_ = copied ? State::kReady : State::kFailed; }

 private:
  enum class State { kWaiting, kReady, kFailed };
  // Memory for `bytes` at least; false when it cannot be had.
  bool Reserve(size_t bytes);
  void Release();
  // Dispatches events until the frame ended or the deadline passed; false
  // when the connection broke.
  bool AwaitEnd();

  wl_display* display_;
  zwlr_screencopy_manager_v1* manager_;
  wl_shm* shm_;
  int fd_ = -1;
  void* memory_ = nullptr;
  size_t size_ = 0;
  wl_shm_pool* pool_ = nullptr;
  zwlr_screencopy_frame_v1* frame_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  State state_ = State::kWaiting;
  uint32_t format_ = 0, buffer_width_ = 0, buffer_height_ = 0, stride_ = 0;
  bool y_invert_ = false;
};

}  // namespace tavilo
