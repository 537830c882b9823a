#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "input/owned.h"

struct wl_output;
struct wl_registry;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace tavilo {

template <>
void Release<wl_output>::operator()(wl_output* handle) const;
template <>
void Release<zxdg_output_manager_v1>::operator()(zxdg_output_manager_v1* handle) const;
template <>
void Release<zxdg_output_v1>::operator()(zxdg_output_v1* handle) const;

// The outputs of a Wayland compositor and their logical places in its
// layout, as xdg-output (or, without it, wl_output's position and current
// mode) tells them: where a Wayland desktop's places are. The desktop's
// registry listener hands it the globals; it keeps those it knows.
class WaylandOutputs {
 public:
  struct Output {
    uint32_t name = 0;  // the registry's
    Owned<wl_output> output;
    Owned<zxdg_output_v1> logical;  // let go of first
    int32_t x = 0, y = 0, width = 0, height = 0;
    // How the output turns its pixels (wl_output's transform), which a
    // copy of its screen turns back.
    int32_t transform = 0;
  };
  // The bounding box of every output's logical place; empty (0 wide) while
  // no output has told its place.
  struct Extent {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
  };

  WaylandOutputs() = default;
  WaylandOutputs(const WaylandOutputs&) = delete;
  WaylandOutputs& operator=(const WaylandOutputs&) = delete;

  // Takes the global when it is an output or xdg-output's manager; false
  // for any other.
  bool GlobalAdded(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void GlobalRemoved(uint32_t name);

  Extent Layout() const;
  const std::vector<std::unique_ptr<Output>>& All() const { return outputs_; }
  // A place in the layout as an offset into it, held to its edge.
  static uint32_t Inside(int32_t value, int32_t start, int32_t size);

 private:
  void Describe(Output& output);

  Owned<zxdg_output_manager_v1> manager_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace tavilo
