// The player playing drags: press and release lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class DragPlaybackTest : public ::testing::Test {
 protected:
  // Gives the calls made since the last ClearCalls, so a test that plays twice has to clear
  // between runs. A playback error is swallowed here, which lets a test check what was done up to
  // the failure and after it.
  std::vector<std::string> Play(const std::vector<std::string>& lines) {
    list->Assign(lines);
    try {
      window.StartPlayback();
    } catch (const TaviloError&) {
    }
    std::vector<std::string> calls;
    for (const auto& call : input.Calls()) {
      if (call.kind != FakeDesktopInput::Call::Sleep) calls.push_back(ToString(call));
    }
    return calls;
  }

  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window = MainWindowCommands(input, host);
  // The comma runs WindowOpened before the list is fetched. Members are set up in the order they
  // are declared, so input and host must stay above window, and window above this.
  EventList* list = (window.WindowOpened(), window.List());
};

// A release line sets the pointer itself, so 50,10 appears twice: once for the move and once for
// LUP.
TEST_F(DragPlaybackTest, PressAndReleaseLinesMoveThenPressOrRelease) {
  EXPECT_THAT(
      Play({"LDOWN:10:10", "PAUSE:0", "MOVE:50:10", "PAUSE:0", "LUP:50:10", "RDOWN:1:2", "RUP:3:4",
            "mdown:5:6", "MUP:7:8"}),
      ElementsAre("SetCursorPos(10,10)", "LeftDown", "SetCursorPos(50,10)", "SetCursorPos(50,10)",
                  "LeftUp", "SetCursorPos(1,2)", "RightDown", "SetCursorPos(3,4)", "RightUp",
                  "SetCursorPos(5,6)", "MiddleDown", "SetCursorPos(7,8)", "MiddleUp"));
}

// The pointer move that belongs to a press or release is skipped along with the button.
TEST_F(DragPlaybackTest, SkipClicksSkipsPressesAndReleases) {
  host.checked[OptionBox::SkipClicks] = true;
  EXPECT_THAT(Play({"LDOWN:10:10", "LUP:50:10"}), ElementsAre());
}

// Whatever ends the run, a button a press line put down goes up.
TEST_F(DragPlaybackTest, ARunLeavesNoButtonDown) {
  const std::string down = "RightDown";
  const std::string up = "RightUp";
  EXPECT_THAT(Play({"RDOWN:1:1"}), ElementsAre("SetCursorPos(1,1)", down, up)) << "list end";
  input.ClearCalls();
  EXPECT_THAT(Play({"RDOWN:1:1", "MOVE:x:1"}), ElementsAre("SetCursorPos(1,1)", down, up))
      << "a bad line";
  input.ClearCalls();
  // The count before the F6 run. Both hooks below measure from it, so the 4 in the second one
  // includes the pumps the F6 run made.
  const int pumps = host.pumps;
  host.on_pump = [&] {
    // The key goes down while the run is under way, after the press but before MOVE:2:2, whose
    // call must therefore be absent.
    if (host.pumps == pumps + 2) input.PressKey("F6");
  };
  EXPECT_THAT(Play({"RDOWN:1:1", "MOVE:2:2"}), ElementsAre("SetCursorPos(1,1)", down, up)) << "F6";
  // The key is let go and the calls cleared so that the last run starts without a held F6 or old
  // calls.
  input.ReleaseKey("F6");
  input.ClearCalls();
  host.on_pump = [&] {
    if (host.pumps == pumps + 4) window.WindowMayClose();
  };
  EXPECT_THAT(Play({"RDOWN:1:1", "MOVE:2:2"}), ElementsAre("SetCursorPos(1,1)", down, up))
      << "the window closed";
}

}  // namespace
}  // namespace tavilo
