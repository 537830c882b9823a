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

TEST(WindowLineTest, ALiveWindowMatchesItsRecordingThroughTheSameRules) {
  const std::string title = std::string("caf\xe9\0\x1b[2J", 9);
  const DesktopWindow live = Window(1, 0, 0, "Edit\nor:x", title);
  const std::string line = WindowLine(0, 0, 200, 100, "Edit\nor:x", title);
  EventList list;
  list.Add(line);
  const WindowStep recorded = WindowOf(list.Line(0), *list.Steps(0).begin());
  const DesktopWindow other = Window(2, 0, 0, "Editor_x", "other");
  DesktopWindow found;
  ASSERT_TRUE(FindRecordedWindow({other, live}, recorded.window_class, recorded.title, found));
  EXPECT_EQ(found.id, 1u) << "by its title, not as the only one of its class";
  // A line written by hand (or before the rules) with a tab in its title.
  ASSERT_TRUE(
      FindRecordedWindow({other, Window(3, 0, 0, "Editor_x", "ab")}, "Editor_x", "a\tb", found));
  EXPECT_EQ(found.id, 3u);
}

// A recording made on one desktop finds its window on another: the class as
// written first, then case aside or a Wayland app_id's last part, then the
// one window with the title; never a window of Tavilo's own.
TEST(WindowLineTest, AClassAsAnotherDesktopNamesItStillMatches) {
  struct Case {
    std::vector<DesktopWindow> shown;
    const char* recorded_class;
    const char* recorded_title;
    uint64_t found;  // 0: none
  };
  DesktopWindow own = Window(9, 0, 0, "Gedit", "Doc");
  own.own = true;
  const Case cases[] = {
      {{Window(1, 0, 0, "org.gnome.gedit", "Doc")}, "Gedit", "Doc", 1},
      {{Window(1, 0, 0, "firefox", "Start")}, "Firefox", "Start", 1},
      {{Window(1, 0, 0, "gedit", "Doc"), Window(2, 0, 0, "Gedit", "Doc")}, "Gedit", "Doc", 2},
      {{Window(1, 0, 0, "org.gnome.gedit", "Other")}, "Gedit", "Doc", 1},
      {{Window(1, 0, 0, "foot", "Doc")}, "Gedit", "Doc", 1},
      {{Window(1, 0, 0, "foot", "Doc"), Window(2, 0, 0, "kitty", "Doc")}, "Gedit", "Doc", 0},
      {{Window(1, 0, 0, "foot", "Other")}, "Gedit", "Doc", 0},
      {{own}, "Gedit", "Doc", 0},
      {{Window(1, 0, 0, "org.gnome.geditor", "Other")}, "Gedit", "Doc", 0},
  };
  for (const Case& c : cases) {
    DesktopWindow found;
    const bool matched = FindRecordedWindow(c.shown, c.recorded_class, c.recorded_title, found);
    EXPECT_EQ(matched ? found.id : 0, c.found)
        << c.recorded_class << " " << c.shown[0].window_class;
  }
}

}  // namespace
}  // namespace tavilo
