#include "input/key_names.h"

namespace tavilo {

// Windows names its keys by the key table alone.
bool IsKeysymName(std::string_view) {
  return false;
}

uint32_t KeysymOfKeyName(std::string_view) {
  return 0;
}

}  // namespace tavilo
