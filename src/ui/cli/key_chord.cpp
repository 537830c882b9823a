#include "ui/cli/key_chord.h"

#include "base/ascii_text.h"
#include "input/desktop_hot_keys.h"

namespace tavilo {

std::string ReadKeyChord(const std::string& text, KeyChord& chord) {
  static const struct {
    const char* word;
    unsigned modifier;
  } kWords[] = {{"ctrl", kControlModifier}, {"control", kControlModifier}, {"alt", kAltModifier},
                {"shift", kShiftModifier},  {"super", kSuperModifier},     {"win", kSuperModifier}};
  chord = KeyChord();
  chord.text = text;
  size_t start = 0;
  for (size_t plus = text.find('+'); plus != std::string::npos; plus = text.find('+', start)) {
    const std::string word = text.substr(start, plus - start);
    unsigned modifier = 0;
    for (const auto& known : kWords) {
      if (SameIgnoringAsciiCase(word, known.word)) modifier = known.modifier;
    }
    if (modifier == 0) return "'" + word + "' in '" + text + "' is not ctrl, alt, shift or super";
    if (chord.modifiers & modifier) return "'" + word + "' is given twice in '" + text + "'";
    chord.modifiers |= modifier;
    start = plus + 1;
  }
  const std::string key = text.substr(start);
  chord.key = FindKeyName(key);
  if (chord.key == nullptr) {
    return "'" + key + "' in '" + text + "' is not a name of the key table";
  }
  // Ctrl+C (and Ctrl+Break in a console) ends bind itself: taken, it would
  // play a file instead, and no program could have it.
  if ((chord.modifiers & kControlModifier) &&
      (chord.key == FindKeyName("c") || chord.key == FindKeyName("Pause"))) {
    return "'" + text + "' ends bind; give another key";
  }
  return {};
}

}  // namespace tavilo
