// The real program on a real X server, driven only from outside with xdotool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "support/desktop_driver.h"
#include "support/recording_check.h"
#include "support/temp_folder.h"
#include "support/x11_test_environment.h"
#include "support/x_input_listener.h"

namespace tavilo {
namespace {

using Event = XInputListener::Event;

// The window sits at the screen's top-left corner and there is no window
// manager, so its controls are at their own places on the screen.
void ClickRecord() {
  ClickControl(Control::Record);
}
void ClickPlay() {
  ClickControl(Control::Play);
}
void ClickSave() {
  ClickControl(Control::Save);
}
void ClickLoad() {
  ClickControl(Control::Load);
}

// Holds F9 until the recording stops, then saves; false when either fails.
bool StopWithF9AndSave() {
  Shell("xdotool keydown F9");
  const bool stopped = WaitFor([] { return WindowNamed("Stopped"); });
  Shell("xdotool keyup F9");
  if (!stopped) return false;
  ClickSave();
  return WaitFor([] { return std::filesystem::exists("events.txt"); });
}

class TaviloE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pid_ = StartProgram(TAVILO_BINARY);
    ASSERT_TRUE(WaitFor([] { return WindowNamed("Tavilo", true); })) << "the window did not appear";
  }
  void TearDown() override { StopProgram(pid_); }

  TempFolder folder;
  pid_t pid_ = -1;
};

TEST_F(TaviloE2eTest, RecordStopWithF9AndSave) {
  ClickRecord();
  ASSERT_TRUE(WaitFor([] { return WindowNamed("Recording... Press [F9] to stop."); }));
  Shell("xdotool mousemove 600 500");
  Pause(100);
  HoldButton(1);
  Pause(100);
  Shell("xdotool mousemove 700 600");
  Pause(100);
  HoldButton(3);
  Pause(100);
  ASSERT_TRUE(StopWithF9AndSave());

  const std::vector<std::string> events = RecordedEvents(CrLfLines(ReadBytes("events.txt")));
  // The pointer's travel from the Record button ends at the last position.
  EXPECT_THAT(ClickLines(events), ::testing::ElementsAre("LCLICK:600:500", "RCLICK:700:600"));
  EXPECT_LT(IndexOf(events, "MOVE:600:500"), IndexOf(events, "LCLICK:600:500"));
  EXPECT_LT(IndexOf(events, "LCLICK:600:500"), IndexOf(events, "MOVE:700:600"));
  EXPECT_LT(IndexOf(events, "MOVE:700:600"), IndexOf(events, "RCLICK:700:600"));
}

// A recording left still sleeps; it wakes on input and on a pointer that
// another program warps (no input event), and then follows every warped
// place with its real gaps; F9 stops it from sleep too.
TEST_F(TaviloE2eTest, AStillRecordingMissesNoWarpedPlace) {
  XTestUser user(X11TestEnvironment::DisplayName());
  ClickRecord();
  ASSERT_TRUE(WaitFor([] { return WindowNamed("Recording... Press [F9] to stop."); }));
  user.MoveTo(600, 500);
  user.Sync();
  Pause(2000);
  for (int i = 0; i < 12; ++i) {
    user.WarpTo(610 + 10 * i, 520);
    user.Sync();
    Pause(50);
  }
  Pause(1500);
  user.MoveTo(700, 600);
  user.Sync();
  Pause(1500);
  ASSERT_TRUE(StopWithF9AndSave());

  // Each place's time: the waits of the pauses up to its own (the one after
  // its line), p + 10 each.
  std::map<std::string, int> time_of;
  int time = 0;
  std::string last_move;
  for (const std::string& line : CrLfLines(ReadBytes("events.txt"))) {
    if (line.rfind("PAUSE:", 0) == 0) {
      time += std::stoi(line.substr(6)) + 10;
      if (!last_move.empty() && time_of.count(last_move) == 0) time_of[last_move] = time;
    }
    last_move = line.rfind("MOVE:", 0) == 0 ? line : "";
  }
  // The first warp after the still stretch is seen by the next look at the
  // pointer, up to 300 ms later, by which time the pointer may have gone on
  // a few places; from the first place found on, every place is sampled and
  // keeps its gap of about 50 ms.
  const auto place = [](int i) { return "MOVE:" + std::to_string(610 + 10 * i) + ":520"; };
  int first = 0;
  while (first < 12 && time_of.count(place(first)) == 0) ++first;
  ASSERT_LE(first, 7) << "the warps were seen within a look";
  for (int i = first; i < 12; ++i) EXPECT_EQ(time_of.count(place(i)), 1u) << place(i) << " missing";
  for (int i = first + 2; i < 12; ++i) {
    const int gap = time_of[place(i)] - time_of[place(i - 1)];
    EXPECT_GE(gap, 30) << i;
    EXPECT_LE(gap, 70) << i;
  }
  EXPECT_EQ(time_of.count("MOVE:700:600"), 1u);
}

TEST_F(TaviloE2eTest, LoadAndPlayMovesAndClicksWhereTheFileSays) {
  WriteBytes("events.txt",
             "MOVE:500:400\r\nPAUSE:20\r\nMOVE:520:410\r\nPAUSE:0\r\nPAUSE:30\r\n"
             "LCLICK:530:420\r\nPAUSE:0\r\nMCLICK:540:430\r\nPAUSE:0\r\nRCLICK:550:440\r\n"
             "MOVE:560:450\r\n");
  ClickLoad();
  Pause(200);
  XInputListener listener(X11TestEnvironment::DisplayName());
  ClickPlay();
  std::vector<Event> seen;
  ASSERT_TRUE(WaitFor([&] {
    for (const Event& event : listener.Collect()) {
      if (event.x >= 450) seen.push_back(event);  // leaves out the click on Play
    }
    return !seen.empty() && seen.back().kind == Event::Motion && seen.back().x == 560;
  }));
  std::vector<std::string> summary;
  for (const Event& event : seen) {
    const char* kind = event.kind == Event::Motion  ? "move"
                       : event.kind == Event::Press ? "press"
                                                    : "release";
    std::string text =
        std::string(kind) + " " + std::to_string(event.x) + ":" + std::to_string(event.y);
    if (event.kind != Event::Motion) text += " button " + std::to_string(event.button);
    summary.push_back(text);
  }
  EXPECT_THAT(summary, ::testing::ElementsAre(
                           "move 500:400", "move 520:410", "move 530:420", "press 530:420 button 1",
                           "release 530:420 button 1", "move 540:430", "press 540:430 button 2",
                           "release 540:430 button 2", "move 550:440", "press 550:440 button 3",
                           "release 550:440 button 3", "move 560:450"));
  EXPECT_TRUE(WaitFor([] { return WindowNamed("Tavilo"); })) << "the run leaves the caption";
}

// F6 pressed in the gap of cycle play and held stops the next pass before
// its first line. The gap follows a pass that ends with a click, so the
// backend's own events and the key wait together over the long sleep.
TEST_F(TaviloE2eTest, F6HeldOverTheCycleGapStopsBeforeTheNextPass) {
  WriteBytes("events.txt", "LCLICK:700:700\r\nPAUSE:0\r\nLCLICK:710:710\r\n");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {
      StopProgram(pid_);
      pid_ = StartProgram(TAVILO_BINARY);
      ASSERT_TRUE(WaitFor([] { return WindowNamed("Tavilo", true); }));
    }
    ClickLoad();
    ClickControl(Control::CycleBox);
    Pause(200);
    XInputListener listener(X11TestEnvironment::DisplayName());
    ClickPlay();
    Pause(1500 + 1000 * round);
    Shell("xdotool keydown F6");
    const bool stopped = WaitFor([] { return WindowNamed("Stopped"); });
    Shell("xdotool keyup F6");
    ASSERT_TRUE(stopped);
    std::vector<std::string> presses;
    for (const Event& event : listener.Collect()) {
      if (event.kind == Event::Press && event.x >= 700) {
        presses.push_back(std::to_string(event.x) + ":" + std::to_string(event.y));
      }
    }
    EXPECT_THAT(presses, ::testing::ElementsAre("700:700", "710:710")) << "one pass only";
  }
}

TEST(TaviloStartTest, WithoutADisplayItSaysSoAndExits) {
  const std::string output =
      Shell(std::string("env -u DISPLAY ") + TAVILO_BINARY + " 2>&1; echo \"exit=$?\"");
  EXPECT_THAT(output, ::testing::HasSubstr("tavilo: cannot open the X11 display"));
  EXPECT_THAT(output, ::testing::HasSubstr("exit=1"));
}

}  // namespace
}  // namespace tavilo
