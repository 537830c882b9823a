// Keys, wheels and side buttons: how lines are told apart, how they play,
// and how a recording takes them from the input events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "recorder/recorder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;

TEST(WholeDeskLinesTest, ALeadingKeywordDecidesBeforeTheKeywordsFoundAnywhere) {
  // Several lines hold a second keyword after the first, such as Pause in KEYDOWN:Pause, and the
  // leading one has to win. Case and blanks in front do not matter, but the keyword must come
  // first and end at its colon: "A KEYDOWN:a" and "KEYDOWNX:a" are not whole-desk lines.
  const struct {
    const char* line;
    const char* keyword;  // null: not a whole-desk line
  } cases[] = {
      {"KEYDOWN:Pause", "KEYDOWN"}, {"keyup:Up", "KEYUP"},     {"  KeyDown:Page_Down ", "KEYDOWN"},
      {"HWHEEL:1:2:3", "HWHEEL"},   {"WHEEL:1:2:-3", "WHEEL"}, {"x1click:5:5", "X1CLICK"},
      {"X2UP:5:5", "X2UP"},         {"MOVE:1:2", nullptr},     {"PAUSE:10", nullptr},
      {"A KEYDOWN:a", nullptr},     {"KEYDOWNX:a", nullptr},   {"LCLICK:1:1", nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.line);
    EventList list;
    list.Add(test.line);
    const LineSteps steps = list.Steps(0);
    // A line may give no steps at all, so the first is looked at only when there is one.
    const LineKind* kind = steps.empty() ? nullptr : KindOf(*steps.begin());
    // A kind counts here only if it is marked as leading; the older keywords such as MOVE
    // therefore come out as null.
    const char* found = kind != nullptr && kind->leading ? kind->keyword : nullptr;
    if (test.keyword == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found, test.keyword);
    }
  }
}

TEST(KeyNamesTest, MatchRegardlessOfCaseAndALetterIsItsKey) {
  // An assertion that ends the test, because the next line reads through the pointer.
  ASSERT_NE(FindKeyName("return"), nullptr);
  EXPECT_STREQ(FindKeyName("RETURN")->name, "Return");
  EXPECT_STREQ(FindKeyName("A")->name, "a");
  EXPECT_EQ(FindKeyName("A")->virtual_key, 0x41);
  EXPECT_EQ(FindKeyName("shift_l")->virtual_key, 0xA0);
  EXPECT_EQ(FindKeyName("no_such_key"), nullptr);
  EXPECT_TRUE(SameKeyName("control_l", "Control_L"));
  // Case is not ignored where it tells two keys apart: egrave and Egrave are è and È.
  EXPECT_FALSE(SameKeyName("egrave", "Egrave"));
}

// Plays lines on a real Player over the fake desktop and returns the calls made as text. The
// fixture is itself the player's report, which lets a test step in between two lines through
// between_lines.
class WholeDeskPlaybackTest : public ::testing::Test, public PlaybackReport {
 protected:
  void PassStarted(int) override {}
  void LineTaken(int, std::string_view) override {}
  void BetweenLines() override {
    if (between_lines) between_lines();
  }
  void PlaybackStopped(PlaybackEnd, int, std::string_view) override {}

  std::vector<std::string> Play(const std::vector<std::string>& lines,
                                const PlayOptions& options = {}) {
    // Forgets the calls of an earlier run, so a test can play several times and compare each run
    // alone.
    input.ClearCalls();
    // The player holds a reference to this list, so it is refilled and not replaced.
    list->Assign(lines);
    // Set on every run, so options given to one run do not carry over to the next.
    player.SetOptions(options);
    try {
      player.Play();
    } catch (const TaviloError& error) {
      // The error is kept and not passed on, so the calls made before it can still be compared. A
      // run without an error leaves the text of an earlier one here.
      failure = error.what();
    }
    std::vector<std::string> calls;
    for (const auto& call : input.Calls()) calls.push_back(ToString(call));
    return calls;
  }

  // Stays set for every later run of the same test until it is replaced.
  std::function<void()> between_lines;
  std::string failure;
  FakeDesktopInput input;
  std::unique_ptr<EventList> list = std::make_unique<EventList>();
  // Declared last: it is built from the list and the input, and is destroyed before them.
  Player player{*list, input, *this};
};

TEST_F(WholeDeskPlaybackTest, EachKindPlaysAndNothingElse) {
  // Names reach the desktop as the line spells them, yet KEYUP:a ends the hold of KEYDOWN:A: no
  // key is released a second time when the run ends.
  EXPECT_THAT(
      Play({"KEYDOWN:Pause", "KEYDOWN:shift_L", "KEYDOWN:A", "KEYUP:a", "KEYUP:Shift_L",
            "KEYUP:Pause", "WHEEL:10:20:3", "hwheel:30:40:-2", "X1CLICK:5:6", "X2DOWN:7:8",
            "X2UP:9:9", "KEYUP:Up"}),
      ElementsAre("KeyDown(Pause)", "KeyDown(shift_L)", "KeyDown(A)", "KeyUp(a)", "KeyUp(Shift_L)",
                  "KeyUp(Pause)", "SetCursorPos(10,20)", "Wheel(3)", "SetCursorPos(30,40)",
                  "HWheel(-2)", "SetCursorPos(5,6)", "X1Down", "X1Up", "SetCursorPos(7,8)",
                  "X2Down", "SetCursorPos(9,9)", "X2Up", "KeyUp(Up)"))
      << "no wait for Pause, no button for Up";
  EXPECT_EQ(failure, "");
}

TEST_F(WholeDeskPlaybackTest, SkipOptions) {
  const std::vector<std::string> lines = {"KEYDOWN:a", "KEYUP:a", "WHEEL:1:1:1", "X1CLICK:2:2",
                                          "LCLICK:3:3"};
  PlayOptions skip_keys;
  skip_keys.skip_keys = true;
  // Only the key lines drop out; the wheel and the buttons still play, each after its pointer
  // move.
  EXPECT_THAT(Play(lines, skip_keys),
              ElementsAre("SetCursorPos(1,1)", "Wheel(1)", "SetCursorPos(2,2)", "X1Down", "X1Up",
                          "SetCursorPos(3,3)", "LeftDown", "LeftUp"));
  PlayOptions skip_clicks;
  skip_clicks.skip_clicks = true;
  // Skipping clicks drops the wheel as well, and with each line its pointer move, so only the keys
  // are left.
  EXPECT_THAT(Play(lines, skip_clicks), ElementsAre("KeyDown(a)", "KeyUp(a)"));
}

TEST_F(WholeDeskPlaybackTest, BadLinesStopTheRunAtThemBeforeAnythingIsInjected) {
  // The last number takes the rest of the line, so a fifth part shows up as "3:4". Numbers are
  // quoted in capitals, x as X, while a key's name keeps its case.
  const struct {
    const char* line;
    const char* failure;
  } cases[] = {
      {"KEYDOWN:no_such_key", "'no_such_key' is not the name of a key"},
      {"KEYDOWN:", "'' is not the name of a key"},
      {"WHEEL:1:2", "'''' is not a valid integer value"},
      {"WHEEL:1:2:x", "''X'' is not a valid integer value"},
      {"WHEEL:1:2:3:4", "''3:4'' is not a valid integer value"},
      {"WHEEL:1:2:10001", "'10001' notches is more than 10000 in one line"},
      {"X1CLICK:1", "'''' is not a valid integer value"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.line);
    // Play does not clear it, and the text of the case before could otherwise stand in for a
    // missing error.
    failure.clear();
    // No calls at all, not even the pointer move of WHEEL:1:2:10001, whose place is valid: a line
    // is checked whole before it plays.
    EXPECT_THAT(Play({test.line}), ElementsAre());
    EXPECT_EQ(failure, test.failure);
  }
}

// However a run ends, what its lines put down goes up: the keys, then the
// buttons, each the last pressed first.
TEST_F(WholeDeskPlaybackTest, ARunLeavesNoKeyOrButtonDown) {
  // Four things go down and KEYUP:c lifts one of them. The bad MOVE then ends the run with
  // Control_L, X1 and the left button still held, and these are what the player has to release.
  const std::vector<std::string> lines = {"KEYDOWN:Control_L", "KEYDOWN:c", "X1DOWN:1:1",
                                          "LDOWN:2:2",         "KEYUP:c",   "MOVE:x:1"};
  EXPECT_THAT(Play(lines), ElementsAre("KeyDown(Control_L)", "KeyDown(c)", "SetCursorPos(1,1)",
                                       "X1Down", "SetCursorPos(2,2)", "LeftDown", "KeyUp(c)",
                                       "KeyUp(Control_L)", "LeftUp", "X1Up"))
      << "a bad line";
  between_lines = [&] {
    // Two calls have been made once both KEYDOWN lines are played, so the stop comes before X1DOWN
    // and only the two keys need releasing.
    if (input.Calls().size() == 2) player.RequestStop();
  };
  EXPECT_THAT(Play(lines),
              ElementsAre("KeyDown(Control_L)", "KeyDown(c)", "KeyUp(c)", "KeyUp(Control_L)"))
      << "a stop";
}

// Records from the fake desktop into a list. Tests queue input events and then call Tick, which
// turns them into lines, so the events between two ticks belong to the same tick.
class WholeDeskRecordingTest : public ::testing::Test, public RecordingReport {
 protected:
  void RecordingStarted() override {}
  void LinesWritten(const EventList&, int) override {}
  void RecordingStopped() override {}

  // Moves the pointer and takes a first tick, which writes the MOVE:50:60 and PAUSE:0 that open
  // the expected lists of these tests.
  void Start(bool keys, bool wheel, bool drags = false) {
    RecordOptions options;
    options.keys = keys;
    options.wheel = wheel;
    options.drags = drags;
    recorder.SetOptions(options);
    recorder.Record();
    input.MovePointer(50, 60);
    recorder.Tick();
  }
  void Key(const char* name, bool down) {
    input.Happen({down ? Kind::KeyDown : Kind::KeyUp, name, 0, 0});
  }

  FakeDesktopInput input;
  std::unique_ptr<EventList> list = std::make_unique<EventList>();
  // Declared after the list and the input it refers to, so it is destroyed before them.
  Recorder recorder{*list, input, *this};
};

// Overlapping keys within one tick keep their order; a held key's repeats,
// a release never seen going down and the stop key are not written.
TEST_F(WholeDeskRecordingTest, KeysInTheOrderTheyHappened) {
  Start(true, false);
  Key("Shift_L", true);
  Key("h", true);
  Key("Shift_L", false);
  Key("i", true);
  Key("h", false);
  Key("i", true);   // a repeat
  Key("x", false);  // pressed before the recording
  Key("F9", true);  // the stop key: the tick stops on it, the line never lands
  recorder.Tick();
  // A tick with nothing new: it is why the pause before KEYUP:i is 10 and not 0.
  recorder.Tick();
  Key("i", false);
  recorder.Tick();
  EXPECT_THAT(list->Lines(),
              ElementsAre("MOVE:50:60", "PAUSE:0", "PAUSE:0", "KEYDOWN:Shift_L", "PAUSE:0",
                          "KEYDOWN:h", "PAUSE:0", "KEYUP:Shift_L", "PAUSE:0", "KEYDOWN:i",
                          "PAUSE:0", "KEYUP:h", "PAUSE:10", "KEYUP:i"));
}

TEST_F(WholeDeskRecordingTest, WheelNotchesOfATickAddUpAndSideButtonsClick) {
  Start(false, true);
  // The move falls in the same tick as the wheel and is written first, so the wheel and click
  // lines carry 70:80.
  input.MovePointer(70, 80);
  // The vertical notches add up to 3 + (-1) + 1 = 3 and give one WHEEL line; the horizontal one is
  // summed apart and gives HWHEEL with -1.
  for (int notch = 0; notch < 3; ++notch) input.Happen({Kind::Wheel, {}, 0, 1});
  input.Happen({Kind::HorizontalWheel, {}, 0, -1});
  input.Happen({Kind::Wheel, {}, 0, -1});
  input.Happen({Kind::Wheel, {}, 0, 1});  // up and down again: no line
  // Button 3 is written as X1. Down and up within one tick, with drags off, make a single click
  // line.
  input.Happen({Kind::ButtonDown, {}, 3, 0});
  input.Happen({Kind::ButtonUp, {}, 3, 0});
  Key("a", true);  // keys are not followed
  recorder.Tick();
  EXPECT_THAT(list->Lines(), ElementsAre("MOVE:50:60", "PAUSE:0", "MOVE:70:80", "PAUSE:0",
                                         "PAUSE:0", "WHEEL:70:80:3", "PAUSE:0", "HWHEEL:70:80:-1",
                                         "PAUSE:0", "X1CLICK:70:80"));
}

TEST_F(WholeDeskRecordingTest, ASideButtonDraggedAndWhatIsHeldAtTheEnd) {
  // With drags on, the press and the release of button 4 become lines of their own, X2DOWN and
  // X2UP.
  Start(true, true, true);
  input.Happen({Kind::ButtonDown, {}, 4, 0});
  recorder.Tick();
  input.MovePointer(90, 60);
  recorder.Tick();
  Key("Shift_L", true);
  recorder.Tick();
  // Nothing was released, so finishing writes the releases itself: the key first, then the button,
  // at 90:60 where the pointer ended and not where the press was.
  recorder.Finish(false);
  EXPECT_THAT(list->Lines(), ElementsAre("MOVE:50:60", "PAUSE:0", "PAUSE:0", "X2DOWN:50:60",
                                         "MOVE:90:60", "PAUSE:0", "PAUSE:0", "KEYDOWN:Shift_L",
                                         "PAUSE:0", "KEYUP:Shift_L", "PAUSE:0", "X2UP:90:60"));
}

// Ctrl+C ends a recording from its terminal: its keys stay out of the file,
// and a key held before it is still released.
TEST_F(WholeDeskRecordingTest, TheCtrlCThatEndsItIsTakenOut) {
  Start(true, false);
  Key("a", true);
  recorder.Tick();
  Key("Control_L", true);
  recorder.Tick();
  // By now Control_L and c have both been through a tick, so Finish has to take back what they
  // added, pauses included.
  Key("c", true);
  recorder.Tick();
  Key("c", false);  // came after the last tick
  // With true, the Ctrl+C is removed before the held keys are released; KEYUP:a is still written,
  // but no release of Control_L or c.
  recorder.Finish(true);
  EXPECT_THAT(list->Lines(),
              ElementsAre("MOVE:50:60", "PAUSE:0", "PAUSE:0", "KEYDOWN:a", "PAUSE:0", "KEYUP:a"));
}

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
  // Playback leaves the pointer at 3,4, which is where the recording below finds it.
  EXPECT_THAT(calls, ElementsAre("KeyDown(a)", "KeyUp(a)", "SetCursorPos(1,2)", "Wheel(-1)",
                                 "SetCursorPos(3,4)", "X2Down", "X2Up"));
  EXPECT_THAT(host.playback_log,
              ElementsAre("KEYDOWN:a", "KEYUP:a", "WHEEL:1:2:-1", "X2CLICK:3:4"));

  // The recording takes the place of the four lines just played.
  window.StartRecording();
  input.Happen({Kind::KeyDown, "a", 0, 0});
  input.Happen({Kind::Wheel, {}, 0, 1});
  // Pressed along with a key and a wheel notch; none of the three may leave a line.
  input.Press(kBackButton);
  window.RecordingTick();
  EXPECT_THAT(window.List()->Lines(), ElementsAre("MOVE:3:4", "PAUSE:0"));
}

}  // namespace
}  // namespace tavilo
