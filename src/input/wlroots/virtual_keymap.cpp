/*
 * Keeps a list of keys, each with a code and its symbols by level, and writes it out as an XKB
 * keymap that is compiled at once. A wanted symbol is looked for among the keys already listed,
 * then in the default layout, then given an unused code, and at last takes over the code of a
 * listed key. Each change to the list must be followed by a rebuild, since the text and the
 * compiled keymap are made from it; `added` tells the caller that this happened.
 */
#include "input/wlroots/virtual_keymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "input/key_names.h"

namespace tavilo {
namespace {

constexpr uint32_t kFirstKeycode = 8;
constexpr uint32_t kLastKeycode = 255;

// The modifier a key sets, by the symbol at its first level; null for none.
const char* ModifierOf(xkb_keysym_t keysym) {
  switch (keysym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return "Shift";
    case XKB_KEY_Caps_Lock:
      return "Lock";
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return "Control";
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
      return "Mod1";
    case XKB_KEY_Num_Lock:
      return "Mod2";
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_Hyper_L:
    case XKB_KEY_Hyper_R:
      return "Mod4";
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch:
      return "Mod5";
    default:
      return nullptr;
  }
}

// The key type that gives a key its levels as the layout has them.
const char* TypeOf(const std::vector<xkb_keysym_t>& levels) {
  if (levels.size() == 1) return "ONE_LEVEL";
  if (levels.size() == 2) {
    // A pair such as a and A is a letter, which Caps Lock shifts as well; 1 and exclam are two
    // plain levels that only Shift chooses between. The first test keeps out a key with the same
    // symbol on both levels.
    const bool letter = levels[0] != levels[1] && xkb_keysym_to_upper(levels[0]) == levels[1] &&
                        xkb_keysym_to_lower(levels[1]) == levels[0];
    return letter ? "ALPHABETIC" : "TWO_LEVEL";
  }
  // Three levels also come here; LevelsOf gives at most four.
  return "FOUR_LEVEL";
}

std::string NameOf(xkb_keysym_t keysym) {
  char name[64];
  if (keysym == XKB_KEY_NoSymbol || xkb_keysym_get_name(keysym, name, sizeof name) <= 0) {
    return "NoSymbol";
  }
  return name;
}

std::vector<xkb_keysym_t> LevelsOf(xkb_keymap* keymap, xkb_keycode_t code) {
  std::vector<xkb_keysym_t> levels;
  const xkb_level_index_t count = xkb_keymap_num_levels_for_key(keymap, code, 0);
  // Only the layout's first group is read. A level without a symbol is kept as NoSymbol, so that
  // the levels after it stay in their places, and of several symbols on one level the first is
  // taken.
  for (xkb_level_index_t level = 0; level < count && level < 4; ++level) {
    const xkb_keysym_t* syms = nullptr;
    const int found = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
    levels.push_back(found > 0 ? syms[0] : XKB_KEY_NoSymbol);
  }
  return levels;
}

}  // namespace

VirtualKeymap::VirtualKeymap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  if (context_ == nullptr) throw TaviloError("cannot make a keyboard context (xkbcommon)");
  // A layout that cannot be compiled leaves null, which the methods below treat as having no
  // layout keys to draw on.
  layout_ = xkb_keymap_new_from_names(context_, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

VirtualKeymap::~VirtualKeymap() {
  xkb_keymap_unref(compiled_);
  xkb_keymap_unref(layout_);
  xkb_context_unref(context_);
}

bool VirtualKeymap::CodeTaken(uint32_t code) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [code](const Key& key) { return key.code == code; });
}

void VirtualKeymap::AddLayout() {
  if (layout_ == nullptr) return;
  const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(layout_), kLastKeycode);
  for (xkb_keycode_t code = xkb_keymap_min_keycode(layout_); code <= last; ++code) {
    std::vector<xkb_keysym_t> levels = LevelsOf(layout_, code);
    // Keys are found by their first level, so one without a symbol there could not be asked for.
    // This also keeps the levels of a listed key from being empty, which the calls of front() rely
    // on.
    if (levels.empty() || levels.front() == XKB_KEY_NoSymbol || CodeTaken(code)) continue;
    keys_.push_back({code, std::move(levels)});
  }
  Rebuild();
}

VirtualKeymap::Key* VirtualKeymap::KeyToLend(const std::vector<uint32_t>& held) {
  Key* lent = nullptr;
  for (Key& key : keys_) {
    // A held key must keep its meaning until it is released, and a modifier's code is not given up
    // either.
    if (std::find(held.begin(), held.end(), key.code) != held.end() ||
        ModifierOf(key.levels.front()) != nullptr) {
      continue;
    }
    // The smallest last_typed wins, and of equal ones the earliest in the list.
    if (lent == nullptr || key.last_typed < lent->last_typed) lent = &key;
  }
  return lent;
}

uint32_t VirtualKeymap::KeycodeFor(xkb_keysym_t keysym, const std::vector<uint32_t>& held,
                                   bool& added) {
  added = false;
  for (Key& key : keys_) {
    // Only the first level counts: with a key for a and A listed, asking for A does not find it
    // and goes on to get a key that types A without Shift.
    if (key.levels.front() != keysym) continue;
    key.last_typed = ++typed_;
    return key.code;
  }
  Key key{0, {keysym}, ++typed_};
  if (layout_ != nullptr) {
    const xkb_keycode_t last =
        std::min<xkb_keycode_t>(xkb_keymap_max_keycode(layout_), kLastKeycode);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(layout_); code <= last; ++code) {
      std::vector<xkb_keysym_t> levels = LevelsOf(layout_, code);
      if (!levels.empty() && levels.front() == keysym && !CodeTaken(code)) {
        key = {code, std::move(levels)};
        break;
      }
    }
  }
  // A key of its own takes a code that no key of the layout uses, so that a
  // key of the layout met later still has its own.
  for (uint32_t code = kLastKeycode; key.code == 0 && code > kFirstKeycode; --code) {
    // Codes are tried from 255 downwards, and one counts as the layout's when it has any level
    // there.
    const bool in_layout = layout_ != nullptr && code <= xkb_keymap_max_keycode(layout_) &&
                           xkb_keymap_num_levels_for_key(layout_, code, 0) > 0;
    if (!in_layout && !CodeTaken(code)) key.code = code;
  }
  if (key.code == 0) {
    Key* lent = KeyToLend(held);
    // 0 stands for no key: all are held or modifiers, and list and keymap stay as they were.
    if (lent == nullptr) return 0;
    key.code = lent->code;
    *lent = key;
  } else {
    keys_.push_back(key);
  }
  Rebuild();
  added = true;
  return key.code;
}

void VirtualKeymap::Rebuild() {
  std::string codes;
  std::string symbols;
  for (const Key& key : keys_) {
    // Code 38 with the levels a and A becomes a key named C38 of type ALPHABETIC with the symbols
    // a, A.
    const std::string name = "<C" + std::to_string(key.code) + ">";
    codes += "  " + name + " = " + std::to_string(key.code) + ";\n";
    symbols += "  key " + name + " { type = \"" + TypeOf(key.levels) + "\", [";
    for (size_t level = 0; level < key.levels.size(); ++level) {
      symbols += (level == 0 ? " " : ", ") + NameOf(key.levels[level]);
    }
    symbols += " ] };\n";
    // Without this entry the key would give its symbol but not set the real modifier.
    if (const char* modifier = ModifierOf(key.levels.front())) {
      symbols += "  modifier_map " + std::string(modifier) + " { " + name + " };\n";
    }
  }
  text_ = "xkb_keymap {\nxkb_keycodes \"tavilo\" {\n  minimum = " + std::to_string(kFirstKeycode) +
          ";\n  maximum = " + std::to_string(kLastKeycode) + ";\n" + codes +
          "};\nxkb_types \"tavilo\" { include \"complete\" };\n"
          "xkb_compatibility \"tavilo\" { include \"complete\" };\n"
          "xkb_symbols \"tavilo\" {\n" +
          symbols + "};\n};\n";
  xkb_keymap* compiled = xkb_keymap_new_from_string(
      context_, text_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // The new keymap is checked before the old one is released, so compiled_ still holds a usable
  // keymap when this throws after an earlier success.
  if (compiled == nullptr) {
    throw TaviloError("cannot make a keymap for the virtual keyboard (are the XKB data installed?)",
                      ErrorKind::Desktop);
  }
  xkb_keymap_unref(compiled_);
  compiled_ = compiled;
}

}  // namespace tavilo
