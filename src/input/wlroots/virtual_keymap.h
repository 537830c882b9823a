#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavilo {

// The keymap a virtual keyboard types with, grown as keys are met. A
// compositor takes a virtual keyboard's keys by the keymap the client gives,
// so it holds the keys a run types: a symbol at the first level of
// a key of the user's layout is that key, with all its levels (Shift_L then
// 1 types "!" as on the user's keyboard); any other symbol gets a key of its
// own with that symbol alone, as the X11 desktop lends a spare keycode: a
// code no key of the layout has, else (a text in another script) the code of
// a key not held that the run has not typed, or typed longest ago. A held
// key keeps its code, so a keymap sent again leaves the held keys as they
// are.
class VirtualKeymap {
 public:
  // The user's layout comes from XKB_DEFAULT_RULES, _MODEL, _LAYOUT,
  // _VARIANT and _OPTIONS, as xkbcommon reads them (else a US keyboard).
  VirtualKeymap();
  ~VirtualKeymap();
  VirtualKeymap(const VirtualKeymap&) = delete;
  VirtualKeymap& operator=(const VirtualKeymap&) = delete;

  // Adds every key of the user's layout, so that most runs type with one
  // keymap, sent once.
  void AddLayout();

  // The keycode (an XKB one: the evdev code plus 8) that types `keysym`,
  // whose key is added when the keymap lacks it (`added`: the keymap
  // changed). `held` are the codes down now, which keep their keys. 0 when
  // every code is held.
  uint32_t KeycodeFor(xkb_keysym_t keysym, const std::vector<uint32_t>& held, bool& added);

  // The keymap as the compositor reads it (XKB_V1 text), and compiled.
  const std::string& Text() const { return text_; }
  xkb_keymap* Compiled() const { return compiled_; }

 private:
  struct Key {
    uint32_t code;
    std::vector<xkb_keysym_t> levels;
    uint64_t last_typed = 0;  // 0: not typed in this run
  };
  // The key whose code a new symbol takes when no code is free; null when
  // every key is held.
  Key* KeyToLend(const std::vector<uint32_t>& held);
  void Rebuild();
  bool CodeTaken(uint32_t code) const;

  xkb_context* context_ = nullptr;
  xkb_keymap* layout_ = nullptr;  // the user's; null without XKB data
  xkb_keymap* compiled_ = nullptr;
  std::vector<Key> keys_;
  uint64_t typed_ = 0;  // keys typed so far
  std::string text_;
};

}  // namespace tavilo
