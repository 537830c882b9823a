#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tavilo {

// The keymap a Wayland compositor gives its clients (wl_keyboard.keymap),
// read to find the key that types each keysym: for a compositor that takes
// keys by their codes and no keymap from the client (KWin's fake input).
class SeatKeymap {
 public:
  // Reads the keymap's text (XKB_KEYMAP_FORMAT_TEXT_V1); false when it is
  // not one.
  bool Load(const char* text, size_t size);
  bool Loaded() const { return !codes_.empty(); }
  // The evdev code (an XKB keycode less 8) of the key that types `keysym`
  // in the first layout, at the lowest level it has it (a, not Shift+a,
  // types a); 0 when no key types it.
  uint32_t EvdevCodeFor(xkb_keysym_t keysym) const;

 private:
  // Each keysym's key, and the level it is typed at there.
  struct Place {
    uint32_t code = 0;
    xkb_level_index_t level = 0;
  };
  std::unordered_map<xkb_keysym_t, Place> codes_;
};

}  // namespace tavilo
