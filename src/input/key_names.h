#pragma once

#include <string>
#include <string_view>

namespace tavilo {

// A key as the lines name it: the X keysym name of the key's unshifted
// symbol, and the Windows virtual key of the same key.
struct KeyName {
  const char* name;
  int virtual_key;
};

// The keys both platforms know by name, one row each. Names outside this
// table are still keys where the platform knows them (X11 knows every
// keysym name).
extern const KeyName kKeyNames[];
extern const size_t kKeyNameCount;

// The row for `name`, matched regardless of case; a one-letter name is the
// key of that letter or digit. Null when the table has no such key.
const KeyName* FindKeyName(std::string_view name);

// The name as lines write it: the table's spelling when it has the key.
std::string CanonicalKeyName(std::string_view name);

// Whether two names name one key: the same row of the table, or else the
// same spelling.
bool SameKeyName(std::string_view a, std::string_view b);

// Whether `name` names a key on this platform (any row of the table, and on
// X11 every keysym name). Each platform's desktop library defines it.
bool IsKeyName(std::string_view name);

}  // namespace tavilo
