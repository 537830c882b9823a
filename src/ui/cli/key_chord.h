#pragma once

#include <string>

#include "input/key_names.h"

namespace tavilo {

// A key with its modifiers, as bind names it: "ctrl+shift+F8".
struct KeyChord {
  const KeyName* key = nullptr;
  unsigned modifiers = 0;  // HotKeyModifier bits
  std::string text;        // as the user wrote it
};

// The reason `text` is no key with modifiers (a word that is no modifier, a
// modifier given twice, a key the table lacks, the Ctrl+C or Ctrl+Break that
// ends bind), or nothing; fills `chord`. Modifiers match regardless of case.
std::string ReadKeyChord(const std::string& text, KeyChord& chord);

}  // namespace tavilo
