// The recorder and the player on their own, as the command line drives
// them: what they report, the options they take, and a stop asked for by
// the frontend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/player.h"
#include "recorder/recorder.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;

// Every report, in order, as text.
class ReportLog : public RecordingReport, public PlaybackReport {
 public:
  void RecordingStarted() override { log.push_back("started"); }
  void LinesWritten(const EventList& list, int first) override {
    std::string text = "wrote";
    for (int i = first; i < list.Count(); ++i) text += " " + std::string(list.Get(i));
    log.push_back(text);
  }
  void RecordingStopped() override { log.push_back("stopped by the key"); }

  void PassStarted(int pass) override { log.push_back("pass " + std::to_string(pass)); }
  void LineTaken(int index, std::string_view line) override {
    log.push_back("line " + std::to_string(index) + " " + std::string(line));
  }
  void BetweenLines() override {
    if (between_lines) between_lines();
  }
  void PlaybackStopped(PlaybackEnd why, int line, std::string_view message) override {
    // Looked up by the value of PlaybackEnd, so the order of the texts must match the enumerators.
    static const char* const kWhy[] = {"list end", "stop key", "stop request", "list released",
                                       "failed"};
    log.push_back(std::string("ended: ") + kWhy[static_cast<int>(why)] + " at " +
                  std::to_string(line) + (message.empty() ? "" : ": " + std::string(message)));
  }

  // Left empty unless a test wants to act at a fixed point between two lines.
  std::function<void()> between_lines;
  std::vector<std::string> log;
};

TEST(RecorderReportsTest, StartLinesAndTheStopKeyOfTheOptions) {
  FakeDesktopInput input;
  ReportLog report;
  auto list = std::make_unique<EventList>();
  Recorder recorder(*list, input, report);
  RecordOptions options;
  options.stop_key = FindKeyName("F6");
  options.tick_milliseconds = 25;
  recorder.SetOptions(options);
  recorder.Record();
  input.MovePointer(1, 2);
  EXPECT_TRUE(recorder.Tick());
  // Nothing has changed at this tick, so it reports nothing; its 25 ms appear as PAUSE:25 ahead of
  // the click that the third tick writes.
  EXPECT_TRUE(recorder.Tick());
  input.Press(kRightButton);
  input.PressKey("F9");  // not this recording's stop key
  EXPECT_TRUE(recorder.Tick());
  // The key and the move both fall before one tick. That tick reports the stop first, then still
  // writes the move, and returns false.
  input.PressKey("F6");
  input.MovePointer(3, 4);
  EXPECT_FALSE(recorder.Tick()) << "stopped, and still sampled";
  EXPECT_THAT(report.log,
              ElementsAre("started", "wrote MOVE:1:2 PAUSE:0", "wrote PAUSE:25 RCLICK:1:2",
                          "stopped by the key", "wrote MOVE:3:4 PAUSE:0"));
}

class PlayerReportsTest : public ::testing::Test {
 protected:
  FakeDesktopInput input;
  ReportLog report;
  std::unique_ptr<EventList> list = std::make_unique<EventList>();
  // Holds references to the three members above, so it is declared last: they are built before it
  // and destroyed after it.
  Player player{*list, input, report};
};

TEST_F(PlayerReportsTest, PassesLinesAndTheEnd) {
  list->Assign({"MOVE:1:1", "PAUSE:0", "LCLICK:2:2"});
  player.Play();
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "line 1 PAUSE:0",
                                      "line 2 LCLICK:2:2", "ended: list end at 3"));
  EXPECT_FALSE(player.StopRequested());
}

TEST_F(PlayerReportsTest, AFailingLineIsReportedWithItsNumberAndThrownOn) {
  list->Assign({"LDOWN:1:1", "MOVE:1:x", "MOVE:5:5"});
  // The failure is reported to the frontend and the exception still reaches the caller. Line index
  // 1 fails, yet the report says 2 because the position has already moved past it. The message
  // quotes the value in upper case.
  EXPECT_THROW(player.Play(), TaviloError);
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 LDOWN:1:1", "line 1 MOVE:1:x",
                                      "ended: failed at 2: ''X'' is not a valid integer value"));
  // LDOWN:1:1 left the button held when the next line failed, so the run has to release it before
  // the error leaves Play.
  EXPECT_EQ(ToString(input.Calls().back()), "LeftUp") << "the button it put down goes up";
}

TEST_F(PlayerReportsTest, AStopKeyOfItsOwn) {
  list->Assign({"MOVE:1:1", "MOVE:2:2"});
  PlayOptions options;
  options.stop_key = FindKeyName("F9");
  player.SetOptions(options);
  input.PressKey("F6");  // not this run's stop key
  report.between_lines = [&] {
    if (report.log.size() == 2) input.PressKey("F9");
  };
  player.Play();
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "ended: stop key at 1"));
  EXPECT_TRUE(player.StopRequested());
  // The default key must not even be polled once the options name another.
  EXPECT_EQ(input.KeyStateReads("F6"), 0);
}

// A stop asked for during a wait (as the command line does on F6 or Ctrl+C)
// ends the run before its next line, also in the gap of a cycling run,
// without another pass.
TEST_F(PlayerReportsTest, AStopRequestedDuringAWait) {
  list->Assign({"MOVE:1:1", "PAUSE:100", "MOVE:2:2"});
  input.on_sleep = [&](uint64_t) { player.RequestStop(); };
  player.Play();
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "line 1 PAUSE:100",
                                      "ended: stop request at 2"));

  // The same player is used again: the earlier stop request must not carry over, and the new run
  // counts from pass 1.
  report.log.clear();
  PlayOptions options;
  options.cycle = true;
  player.SetOptions(options);
  input.on_sleep = [&](uint64_t milliseconds) {
    // The gap is recognised by its length alone, so the sleeps of PAUSE:100 pass by and all three
    // lines are played before the request.
    if (milliseconds == kCycleGapMilliseconds) player.RequestStop();
  };
  player.Play();
  // The position is back at 0 in the gap, and no "pass 2" follows.
  EXPECT_THAT(report.log, ElementsAre("pass 1", "line 0 MOVE:1:1", "line 1 PAUSE:100",
                                      "line 2 MOVE:2:2", "ended: stop request at 0"));
  EXPECT_TRUE(player.StopRequested());
}

}  // namespace
}  // namespace tavilo
