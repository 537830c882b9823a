// The virtual keyboard's keymap, compiled as a compositor compiles it.
#include "input/wlroots/virtual_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <memory>

namespace tavilo {
namespace {

// What `code` types with `modifiers` held (by their names), in `keymap`.
xkb_keysym_t Typed(xkb_keymap* keymap, uint32_t code, std::initializer_list<uint32_t> held) {
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap),
                                                               xkb_state_unref);
  for (const uint32_t key : held) xkb_state_update_key(state.get(), key, XKB_KEY_DOWN);
  return xkb_state_key_get_one_sym(state.get(), code);
}

TEST(VirtualKeymapTest, KeysOfTheLayoutKeepTheirLevelsAndOthersGetTheirOwn) {
  VirtualKeymap keymap;
  bool added = false;
  const uint32_t shift = keymap.KeycodeFor(XKB_KEY_Shift_L, {}, added);
  EXPECT_TRUE(added);
  const uint32_t one = keymap.KeycodeFor(XKB_KEY_1, {}, added);
  const uint32_t letter = keymap.KeycodeFor(XKB_KEY_a, {}, added);
  const uint32_t accent = keymap.KeycodeFor(XKB_KEY_eacute, {}, added);
  ASSERT_TRUE(added);
  ASSERT_NE(keymap.Compiled(), nullptr) << keymap.Text();
  // As on the user's (US) keyboard: Shift and 1 type !, Shift and a type A.
  EXPECT_EQ(one, 10u);
  EXPECT_EQ(letter, 38u);
  EXPECT_EQ(Typed(keymap.Compiled(), one, {shift}), XKB_KEY_exclam);
  EXPECT_EQ(Typed(keymap.Compiled(), letter, {shift}), XKB_KEY_A);
  EXPECT_EQ(Typed(keymap.Compiled(), letter, {}), XKB_KEY_a);
  // A symbol at no key's first level: a key of its own, at a code no key of
  // the layout uses.
  EXPECT_EQ(Typed(keymap.Compiled(), accent, {}), XKB_KEY_eacute);
  EXPECT_GT(accent, 200u);
  // Met again: the same code, nothing added; a later key of the layout keeps
  // its own code and the earlier ones theirs.
  EXPECT_EQ(keymap.KeycodeFor(XKB_KEY_eacute, {}, added), accent);
  EXPECT_FALSE(added);
  EXPECT_EQ(keymap.KeycodeFor(XKB_KEY_b, {}, added), 56u);
  EXPECT_EQ(keymap.KeycodeFor(XKB_KEY_1, {}, added), one);
  EXPECT_EQ(Typed(keymap.Compiled(), accent, {}), XKB_KEY_eacute);
}

TEST(VirtualKeymapTest, TheWholeLayoutIsOneKeymapAndATextOfAnotherScriptStillFits) {
  VirtualKeymap keymap;
  keymap.AddLayout();
  bool added = true;
  EXPECT_EQ(keymap.KeycodeFor(XKB_KEY_Return, {}, added), 36u);
  EXPECT_FALSE(added) << "the layout's keys are there from the start";
  const uint32_t held = keymap.KeycodeFor(XKB_KEY_a, {}, added);
  // More symbols than codes are free: each still types, on a code lent by a
  // key the run has not typed; the held key and the keys typed keep theirs.
  for (xkb_keysym_t symbol = XKB_KEY_Cyrillic_yu; symbol <= XKB_KEY_Cyrillic_HARDSIGN; ++symbol) {
    const uint32_t code = keymap.KeycodeFor(symbol, {held}, added);
    ASSERT_NE(code, 0u);
    EXPECT_TRUE(added);
    EXPECT_EQ(Typed(keymap.Compiled(), code, {}), symbol);
    EXPECT_NE(code, held);
    EXPECT_NE(code, 36u);
  }
  EXPECT_EQ(keymap.KeycodeFor(XKB_KEY_Return, {}, added), 36u);
  EXPECT_EQ(keymap.KeycodeFor(XKB_KEY_a, {}, added), held);
  EXPECT_FALSE(added);
}

}  // namespace
}  // namespace tavilo
