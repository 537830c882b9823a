// Which live window a recorded one is.
#include "player/window_match.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "script/event_line.h"
#include "script/event_lines.h"
#include "support/desktop_window_maker.h"
#include "support/fake_command_line.h"
#include "support/temp_folder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both sides of the match have to pass the same cleaning: the recorded class and title were
// cleaned when the line was written, the live ones still hold a line break, a colon, a NUL and a
// bad byte.
TEST(WindowLineTest, ALiveWindowMatchesItsRecordingThroughTheSameRules) {
  const std::string title = std::string("caf\xe9\0\x1b[2J", 9);
  const DesktopWindow live = Window(1, 0, 0, "Edit\nor:x", title);
  const std::string line = WindowLine(0, 0, 200, 100, "Edit\nor:x", title);
  EventList list;
  list.Add(line);
  const WindowStep recorded = WindowOf(list.Line(0), *list.Steps(0).begin());
  // Listed first and of the same cleaned class, "Editor_x", so a match by class alone could not
  // give window 1.
  const DesktopWindow other = Window(2, 0, 0, "Editor_x", "other");
  DesktopWindow found;
  ASSERT_TRUE(FindRecordedWindow({other, live}, recorded.window_class, recorded.title, found));
  EXPECT_EQ(found.id, 1u) << "by its title, not as the only one of its class";
  // A line written by hand (or before the rules) with a tab in its title.
  ASSERT_TRUE(
      FindRecordedWindow({other, Window(3, 0, 0, "Editor_x", "ab")}, "Editor_x", "a\tb", found));
  // Window 2 has the class too, so window 3 is found only because "a\tb" loses its tab and equals
  // "ab".
  EXPECT_EQ(found.id, 3u);
}

}  // namespace
}  // namespace tavilo
