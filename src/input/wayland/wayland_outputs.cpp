/*
 * Turns a compositor's output announcements into rectangles of one shared layout. GlobalAdded
 * binds each wl_output and the xdg-output manager, and Describe joins the two as soon as both are
 * there, in whichever order they come. The listeners then write into the Output they were given as
 * data, so places fill in only while the connection's events are dispatched. Layout reads whatever
 * has arrived by then.
 */
#include "input/wayland/wayland_outputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace tavilo {
namespace {

using Output = WaylandOutputs::Output;

// wl_output: the position and the current mode, for a compositor without
// xdg-output.
void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t transform) {
  auto* output = static_cast<Output*>(data);
  output->transform = transform;
  // Once an xdg-output object exists it alone sets the place, so a later geometry event cannot
  // overwrite logical coordinates. The transform is stored before this return because xdg-output
  // does not send one.
  if (output->logical != nullptr) return;
  output->x = x;
  output->y = y;
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  auto* output = static_cast<Output*>(data);
  // A mode that is not the current one is only a possibility the output offers; its size says
  // nothing about the layout.
  if (output->logical != nullptr || (flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  output->width = width;
  output->height = height;
}
void OnOutputDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, int32_t) {}
void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OnGeometry, OnMode,       OnOutputDone,
                                            OnScale,    OnOutputName, OnOutputDescription};

// xdg-output: the logical place, in the layout's coordinates.
void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* output = static_cast<Output*>(data);
  output->x = x;
  output->y = y;
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* output = static_cast<Output*>(data);
  output->width = width;
  output->height = height;
}
void OnLogicalDone(void*, zxdg_output_v1*) {}
void OnLogicalName(void*, zxdg_output_v1*, const char*) {}
void OnLogicalDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kLogicalListener = {OnLogicalPosition, OnLogicalSize, OnLogicalDone,
                                                  OnLogicalName, OnLogicalDescription};

}  // namespace

template <>
void Release<wl_output>::operator()(wl_output* handle) const {
  wl_output_destroy(handle);
}
template <>
void Release<zxdg_output_manager_v1>::operator()(zxdg_output_manager_v1* handle) const {
  zxdg_output_manager_v1_destroy(handle);
}
template <>
void Release<zxdg_output_v1>::operator()(zxdg_output_v1* handle) const {
  zxdg_output_v1_destroy(handle);
}

bool WaylandOutputs::GlobalAdded(wl_registry* registry, uint32_t name, const char* interface,
                                 uint32_t version) {
  if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto output = std::make_unique<Output>();
    output->name = name;
    // The version is capped at 4 because kOutputListener has handlers up to that version's name
    // and description events; a newer one could send events it has no entry for.
    output->output.reset(static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 4u))));
    // The listener keeps this raw pointer. It stays valid when outputs_ grows, since the vector
    // moves the unique_ptr and not the Output.
    wl_output_add_listener(output->output.get(), &kOutputListener, output.get());
    outputs_.push_back(std::move(output));
    Describe(*outputs_.back());
    return true;
  }
  if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    manager_.reset(static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
        registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u))));
    // Outputs announced before the manager get their xdg-output here; those announced after it get
    // theirs in the branch above.
    for (const auto& output : outputs_) Describe(*output);
    return true;
  }
  return false;
}

void WaylandOutputs::Describe(Output& output) {
  if (manager_ == nullptr || output.logical != nullptr) return;
  output.logical.reset(zxdg_output_manager_v1_get_xdg_output(manager_.get(), output.output.get()));
  zxdg_output_v1_add_listener(output.logical.get(), &kLogicalListener, &output);
}

void WaylandOutputs::GlobalRemoved(uint32_t name) {
  outputs_.erase(std::remove_if(outputs_.begin(), outputs_.end(),
                                [name](const auto& output) { return output->name == name; }),
                 outputs_.end());
}

WaylandOutputs::Extent WaylandOutputs::Layout() const {
  // Starts inside out so that the first output sets every edge. Outputs of 1920x1080 at 0,0 and
  // 1280x1024 at 1920,0 give 0, 0, 3200, 1080. Sums are 64-bit so that position plus size cannot
  // overflow.
  int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const auto& output : outputs_) {
    if (output->width <= 0 || output->height <= 0) continue;
    left = std::min<int64_t>(left, output->x);
    top = std::min<int64_t>(top, output->y);
    right = std::max<int64_t>(right, int64_t{output->x} + output->width);
    bottom = std::max<int64_t>(bottom, int64_t{output->y} + output->height);
  }
  // No output had a size yet, so the edges still hold their starting values.
  if (left > right) return {};
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
          static_cast<int32_t>(bottom - top)};
}

// With start 1920 and size 1280, 2000 gives 80, 100 gives 0 and 5000 gives 1279. The size must be
// at least 1, or the clamp's bounds would cross.
uint32_t WaylandOutputs::Inside(int32_t value, int32_t start, int32_t size) {
  return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{value} - start, 0, size - 1));
}

}  // namespace tavilo
