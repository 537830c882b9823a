#include "input/kde/seat_keymap.h"

#include <string>

namespace tavilo {
namespace {

// The XKB keycodes start 8 above the evdev codes.
constexpr uint32_t kEvdevOffset = 8;

}  // namespace

bool SeatKeymap::Load(const char* text, size_t size) {
  codes_.clear();
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return false;
  // The text may end in its NUL, which the parser does not take.
  while (size > 0 && text[size - 1] == '\0') --size;
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(context, text, size, XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_context_unref(context);
  if (keymap == nullptr) return false;
  const xkb_keycode_t first = xkb_keymap_min_keycode(keymap);
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
  for (xkb_keycode_t key = first; key <= last && key != 0; ++key) {
    if (key < kEvdevOffset) continue;
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key, 0);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
      const xkb_keysym_t* symbols = nullptr;
      const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &symbols);
      for (int i = 0; i < count; ++i) {
        const auto [place, added] =
            codes_.try_emplace(symbols[i], Place{key - kEvdevOffset, level});
        // The lowest level wins, then the lowest code.
        if (!added && level < place->second.level) place->second = {key - kEvdevOffset, level};
      }
    }
  }
  xkb_keymap_unref(keymap);
  return !codes_.empty();
}

uint32_t SeatKeymap::EvdevCodeFor(xkb_keysym_t keysym) const {
  const auto found = codes_.find(keysym);
  return found == codes_.end() ? 0 : found->second.code;
}

}  // namespace tavilo
