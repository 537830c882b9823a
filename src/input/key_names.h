#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/held_set.h"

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

// The keys that stop a playback and a recording unless another is asked
// for (the man page reads these two lines).
inline constexpr const char* kPlaybackStopKeyName = "F6";
inline constexpr const char* kRecordingStopKeyName = "F9";
const KeyName& PlaybackStopKey();
const KeyName& RecordingStopKey();

// The name as lines write it: the table's spelling when it has the key.
std::string CanonicalKeyName(std::string_view name);

// Whether two names name one key: the same row of the table, or else the
// same spelling.
bool SameKeyName(std::string_view a, std::string_view b);

// Two key names compared as SameKeyName compares them.
struct SameKey {
  bool operator()(std::string_view a, std::string_view b) const { return SameKeyName(a, b); }
};
// The keys held down, in the order they went down; names that name one key
// (SameKeyName) are one entry. The recorder, the player and the picture
// each follow the keys a run put down.
using HeldKeys = HeldSet<std::string, SameKey>;

// Whether `name` names a key on this platform: any row of the table, and
// where keys are named by X keysyms (Linux) every keysym name. Needs no
// desktop, so a recording is checked as a playback would check it.
bool IsKeyName(std::string_view name);
// The message of a line that names no key.
std::string NotAKeyMessage(std::string_view name);

// Whether `name` is an X keysym name, on a platform that names keys so.
bool IsKeysymName(std::string_view name);
// The X keysym a key line's name names, for the desktops that type by
// keysym (the key table's spelling, as written, or in lower case, as the
// X11 desktop reads it); 0 when none, and always 0 on a platform that does
// not name keys so.
uint32_t KeysymOfKeyName(std::string_view name);

}  // namespace tavilo
