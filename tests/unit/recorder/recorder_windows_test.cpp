// The recorder writing WINDOW lines over the fake desktop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "player/window_match.h"
#include "recorder/recorder.h"
#include "script/event_line.h"
#include "script/event_lines.h"
#include "support/desktop_window_maker.h"
#include "support/fake_command_line.h"
#include "support/null_recording_report.h"
#include "support/temp_folder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class WindowRecordingTest : public ::testing::Test {
 protected:
  // Keys are followed in each test here, and only the WINDOW lines are switched. The tick after
  // Record() takes the pointer's starting place, so a later ClickAt or Key is measured against a
  // recording already under way. Calling Start again begins a new recording on the same recorder
  // and list.
  void Start(bool windows_too) {
    RecordOptions options;
    options.keys = true;
    options.windows = windows_too;
    recorder.SetOptions(options);
    recorder.Record();
    recorder.Tick();
  }
  // The one tick falls while the button is down, which is enough for the LCLICK line. The release
  // comes after it and is left for a later tick to see, if there is one.
  void ClickAt(int32_t x, int32_t y) {
    input.MovePointer(x, y);
    input.Press(kLeftButton);
    recorder.Tick();
    input.Release(kLeftButton);
  }
  // Both changes happen between two ticks, so the recorder must learn of them from the reported
  // events; looking at held keys at the tick would show nothing.
  void Key(const char* name) {
    input.Happen({InputEvent::Kind::KeyDown, name, 0, 0});
    input.Happen({InputEvent::Kind::KeyUp, name, 0, 0});
    recorder.Tick();
  }
  // The lines less moves and pauses.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    for (const std::string& line : list.Lines()) {
      // rfind with position 0 can match only at the start of the line, so this is a test for a
      // prefix.
      if (line.rfind("MOVE", 0) != 0 && line.rfind("PAUSE", 0) != 0) events.push_back(line);
    }
    return events;
  }

  FakeDesktopInput input;
  // A reference into `input`, so it must be declared after it; members are initialised in the
  // order they are declared.
  FakeDesktopWindows& windows = input.windows;
  EventList list;
  NullRecordingReport report;
  // Built from the members above, so it stays last.
  Recorder recorder{list, input, report};
};

TEST_F(WindowRecordingTest, AWindowLineWhenTheTargetChanges) {
  DesktopWindow terminal = Window(9, 0, 400, "Term", "bash");
  terminal.own = true;
  // The expected lines show each window as 200 by 100: the first covers x 0 to 200, the second x
  // 300 to 500, and the terminal y 400 to 500.
  windows.shown = {Window(1, 0, 0, "Gedit", "Doc"), Window(2, 300, 0, "Zenity", "Ask"), terminal};
  // Clicks go by the window under the pointer and keys by this one. Clicking does not change it,
  // so "b" after the click in window 2 brings back the line of window 1.
  windows.active = 1;
  Start(true);
  ClickAt(10, 10);
  ClickAt(20, 20);  // the same window
  Key("a");         // focused: the same
  ClickAt(310, 10);
  Key("b");  // back to the focused one
  windows.shown[0].x = 5;
  Key("c");           // it moved
  // The click itself is written, but a window marked `own` gets no WINDOW line.
  ClickAt(50, 450);   // Tavilo's own terminal
  ClickAt(900, 900);  // the bare desktop
  ClickAt(910, 900);
  ClickAt(10, 10);  // back in the window
  EXPECT_THAT(Events(),
              ElementsAre("WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10", "LCLICK:20:20",
                          "KEYDOWN:a", "KEYUP:a", "WINDOW:300:0:200:100:Zenity:Ask",
                          "LCLICK:310:10", "WINDOW:0:0:200:100:Gedit:Doc", "KEYDOWN:b", "KEYUP:b",
                          "WINDOW:5:0:200:100:Gedit:Doc", "KEYDOWN:c", "KEYUP:c", "LCLICK:50:450",
                          "WINDOW:NONE", "LCLICK:900:900", "LCLICK:910:900",
                          "WINDOW:5:0:200:100:Gedit:Doc", "LCLICK:10:10"));
  // The WINDOW line comes before the pause of its event.
  const std::vector<std::string> lines = list.Lines();
  // find stops at the first of the equal lines, the one written for the first click, so the two
  // lines after it are that click's pause and the click.
  const auto first = std::find(lines.begin(), lines.end(), "WINDOW:0:0:200:100:Gedit:Doc");
  EXPECT_EQ(*(first + 1), "PAUSE:0");
  EXPECT_EQ(*(first + 2), "LCLICK:10:10");
}

TEST_F(WindowRecordingTest, NoneWithoutTheOptionAndNoneLeftByCtrlC) {
  windows.shown = {Window(1, 0, 0, "Gedit", "Doc"), Window(2, 300, 0, "Term", "bash")};
  windows.active = 1;
  Start(false);
  ClickAt(10, 10);
  EXPECT_THAT(Events(), ElementsAre("LCLICK:10:10"));

  Start(true);
  ClickAt(10, 10);
  // A key typed here has a new target, which would call for a WINDOW line. Finish(true) must leave
  // neither the two keys nor that line behind.
  windows.active = 2;  // the terminal, where Ctrl+C is typed
  input.Happen({InputEvent::Kind::KeyDown, "Control_L", 0, 0});
  input.Happen({InputEvent::Kind::KeyDown, "c", 0, 0});
  recorder.Tick();
  recorder.Finish(true);
  EXPECT_THAT(Events(), ElementsAre("WINDOW:0:0:200:100:Gedit:Doc", "LCLICK:10:10"));
}

}  // namespace
}  // namespace tavilo
