// Keys with modifiers as bind reads them.
#include "ui/cli/key_chord.h"

#include <gtest/gtest.h>

#include "input/desktop_hot_keys.h"

namespace tavilo {
namespace {

TEST(KeyChordTest, ReadsAKeyAndItsModifiers) {
  const struct {
    const char* text;
    const char* key;
    unsigned modifiers;
  } cases[] = {
      {"F7", "F7", 0},
      {"ctrl+shift+F8", "F8", kControlModifier | kShiftModifier},
      {"Control+ALT+f9", "F9", kControlModifier | kAltModifier},
      {"win+Pause", "Pause", kSuperModifier},
      {"super+shift+a", "a", kSuperModifier | kShiftModifier},
      {"ctrl+F12", "F12", kControlModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    KeyChord chord;
    // An empty answer means the chord was read; otherwise the answer is the reason for refusing
    // it.
    EXPECT_EQ(ReadKeyChord(c.text, chord), "");
    // Compares table entries, so "f9" has to lead to the very entry that "F9" names.
    EXPECT_EQ(chord.key, FindKeyName(c.key));
    EXPECT_EQ(chord.modifiers, c.modifiers);
    // The text stays as typed, with its own case and modifier names.
    EXPECT_EQ(chord.text, c.text);
  }
}

TEST(KeyChordTest, RefusesWhatIsNoKeyOrEndsBind) {
  // Modifiers are compared by meaning, so control after ctrl is a repeat, reported in the spelling
  // given second. A missing part is looked up as an empty name. Extra modifiers do not rescue
  // Ctrl+C, and Pause is refused here with ctrl although win+Pause is read above.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"hyper+F7", "'hyper' in 'hyper+F7' is not ctrl, alt, shift or super"},
      {"ctrl+ctrl+F7", "'ctrl' is given twice in 'ctrl+ctrl+F7'"},
      {"ctrl+control+F7", "'control' is given twice in 'ctrl+control+F7'"},
      {"F99", "'F99' in 'F99' is not a name of the key table"},
      {"ctrl+", "'' in 'ctrl+' is not a name of the key table"},
      {"+F7", "'' in '+F7' is not ctrl, alt, shift or super"},
      {"ctrl+c", "'ctrl+c' ends bind; give another key"},
      {"Ctrl+Shift+C", "'Ctrl+Shift+C' ends bind; give another key"},
      {"ctrl+Pause", "'ctrl+Pause' ends bind; give another key"},
  };
  for (const auto& c : cases) {
    KeyChord chord;
    EXPECT_EQ(ReadKeyChord(c.text, chord), c.reason) << c.text;
  }
}

}  // namespace
}  // namespace tavilo
