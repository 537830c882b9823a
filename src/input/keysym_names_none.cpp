#include "input/key_names.h"

namespace tavilo {

// Windows names its keys by the key table alone.
bool IsKeysymName(std::string_view) {
  return false;
}

}  // namespace tavilo
