#include <xkbcommon/xkbcommon.h>

#include <string>

#include "base/ascii_text.h"
#include "input/key_names.h"

namespace tavilo {

// xkbcommon knows the X keysym names without a display or a keymap. A name
// is taken as written or in lower case, as the X11 desktop types it.
bool IsKeysymName(std::string_view name) {
  for (const std::string& spelling : {std::string(name), LowerAsciiCopy(name)}) {
    if (xkb_keysym_from_name(spelling.c_str(), XKB_KEYSYM_NO_FLAGS) != XKB_KEY_NoSymbol) {
      return true;
    }
  }
  return false;
}

uint32_t KeysymOfKeyName(std::string_view name) {
  for (const std::string& spelling :
       {CanonicalKeyName(name), std::string(name), LowerAsciiCopy(name)}) {
    const xkb_keysym_t keysym = xkb_keysym_from_name(spelling.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (keysym != XKB_KEY_NoSymbol) return keysym;
  }
  return XKB_KEY_NoSymbol;
}

}  // namespace tavilo
