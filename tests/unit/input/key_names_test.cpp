// The key table: names as lines, options and bind give them.
#include "input/key_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;

TEST(KeyNamesTest, MatchRegardlessOfCaseAndALetterIsItsKey) {
  // An assertion, since the next line reads through the pointer: a missing name has to end the
  // test here instead of crashing it.
  ASSERT_NE(FindKeyName("return"), nullptr);
  EXPECT_STREQ(FindKeyName("RETURN")->name, "Return");
  EXPECT_STREQ(FindKeyName("A")->name, "a");
  EXPECT_EQ(FindKeyName("A")->virtual_key, 0x41);
  EXPECT_EQ(FindKeyName("shift_l")->virtual_key, 0xA0);
  EXPECT_EQ(FindKeyName("no_such_key"), nullptr);
  EXPECT_TRUE(SameKeyName("control_l", "Control_L"));
  // Ignoring case is not the whole rule: these two differ only in the case of their first letter,
  // yet must count as different names.
  EXPECT_FALSE(SameKeyName("egrave", "Egrave"));
}

}  // namespace
}  // namespace tavilo
