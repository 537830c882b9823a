// The window's commands over the fake desktop and the fake window host.
#include "ui/main_window_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "player/window_match.h"
#include "recorder/recorder.h"
#include "script/event_line.h"
#include "script/event_lines.h"
#include "support/desktop_window_maker.h"
#include "support/fake_command_line.h"
#include "support/temp_folder.h"
#include "ui/missed_look_file.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;
using ::testing::HasSubstr;

// The window plays every kind, and its Record still writes the mouse only,
// whatever the desktop could tell of keys.
TEST(WholeDeskWindowTest, PlaysEveryKindAndRecordsTheMouseOnly) {
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  window.List()->Assign({"KEYDOWN:a", "KEYUP:a", "WHEEL:1:2:-1", "X2CLICK:3:4"});
  window.StartPlayback();
  std::vector<std::string> calls;
  for (const auto& call : input.Calls()) calls.push_back(ToString(call));
  EXPECT_THAT(calls, ElementsAre("KeyDown(a)", "KeyUp(a)", "SetCursorPos(1,2)", "Wheel(-1)",
                                 "SetCursorPos(3,4)", "X2Down", "X2Up"));
  EXPECT_THAT(host.playback_log,
              ElementsAre("KEYDOWN:a", "KEYUP:a", "WHEEL:1:2:-1", "X2CLICK:3:4"));

  window.StartRecording();
  input.Happen({Kind::KeyDown, "a", 0, 0});
  input.Happen({Kind::Wheel, {}, 0, 1});
  input.Press(kBackButton);
  window.RecordingTick();
  EXPECT_THAT(window.List()->Lines(), ElementsAre("MOVE:3:4", "PAUSE:0"));
}

// The window's Play follows the lines too, and its error box tells of a
// window that never came.
TEST(WindowFollowingWindowTest, TheWindowsPlayFollowsAndTimesOut) {
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  input.windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
  input.windows.active = 7;
  window.List()->Assign(kGeditTask);
  window.StartPlayback();
  EXPECT_EQ(CallsOf(input)[2], "SetCursorPos(350,300)");
  input.windows.shown.clear();
  try {
    window.StartPlayback();
    ADD_FAILURE() << "no error";
  } catch (const TaviloError& error) {
    EXPECT_STREQ(error.what(), "no window \"Doc\" (Gedit) appeared within 10 s");
  }
}

// A Load clicked while Play waits for a window puts another list in place;
// the line being played is not read from the old one after the wait, nor
// taken from the new one: it plays as it was read, and the next line is
// the loaded list's.
TEST(WindowFollowingWindowTest, ALoadDuringAWindowWaitReadsNoFreedLine) {
  TempFolder folder;
  std::string file;
  for (int i = 0; i < 1000; ++i) file += "MOVE:1:1\r\nWINDOW:0:0:10:10:Gedit:Doc\r\n";
  WriteBytes("events.txt", file);
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  window.List()->Assign({"WINDOW:0:0:10:10:Gedit:Doc", "MOVE:5:5"});
  int pumps = 0;  // the first comes before the first line
  host.on_pump = [&] {
    if (++pumps < 2 || !input.windows.shown.empty()) return;
    window.LoadList();
    input.windows.shown = {Window(7, 300, 250, "Gedit", "Doc")};
    input.windows.active = 7;
  };
  window.StartPlayback();
  EXPECT_EQ(window.List()->Count(), 2000);
  const std::vector<std::string> calls = CallsOf(input);
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains("SetCursorPos(301,251)")))
      << "the loaded list's first line is not played in the WINDOW line's place";
  EXPECT_EQ(input.windows.described, 1) << "the loaded list's line 2, a WINDOW line, is followed";
}

// The picture of a look that did not show, which both frontends name in
// the failure: a PNG file of its own.
TEST(MissedLookFileTest, KeepsThePictureAsAPng) {
  RgbImage picture;
  picture.Resize(68, 32);
  const std::string path = KeepMissedLookFile(picture);
  ASSERT_THAT(path, ::testing::MatchesRegex(".*tavilo-look.*\\.png"));
  std::ifstream png(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace tavilo
