// tavilo record as a user runs it from a shell, on a real X server: what is
// recorded, how it ends, and that a recording is never lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/command_line_fixture.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// F9 tapped while the recording sleeps (the pointer still for over a
// second) ends it at once and saves it; so does the terminal closing.
TEST_F(CommandLineTest, ATapOfF9OrAHangUpEndsARecordingAndSavesIt) {
  Shell("xdotool mousemove 120 130");
  pid_t pid = StartTavilo({"record", "tap.txt"});
  Pause(1800);
  TapKey("F9");
  EXPECT_EQ(WaitForExit(pid, 1000), 0);
  EXPECT_THAT(ReadBytes("tap.txt"), HasSubstr("MOVE:120:130\r\n"));
  // A tap of no length at all, between two samples, ends it too: the
  // presses are counted from the key's events. Once awake (the pointer just
  // moved), once asleep.
  for (const int still : {0, 1500}) {
    pid = StartTavilo({"record", "zero.txt"});
    Pause(300);
    Shell("xdotool mousemove 140 150");
    Pause(still);
    XTestUser user(X11TestEnvironment::DisplayName());
    user.Key("F9", true);
    user.Key("F9", false);
    user.Sync();
    EXPECT_EQ(WaitForExit(pid, 1000), 0) << "still for " << still << " ms";
  }
  Shell("xdotool mousemove 120 130");

  pid = StartTavilo({"record", "hangup.txt"});
  Pause(500);
  ::kill(pid, SIGHUP);
  EXPECT_EQ(WaitForExit(pid, 1000), 0);
  EXPECT_THAT(ReadBytes("hangup.txt"), HasSubstr("MOVE:120:130\r\n"));
}

// A place that cannot take the file is refused before anything is
// recorded; a folder that goes away while recording costs the file its
// place, not the recording: it goes to the temporary folder, for its owner
// only.
TEST_F(CommandLineTest, ARecordingIsNeverLost) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Tavilo("record no/such/dir/x.txt --duration 30"),
            "tavilo: Cannot create a file beside no/such/dir/x.txt: No such file or directory\n"
            "exit=1");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10))
      << "refused before recording for the 30 seconds";

  Shell("mkdir gone");
  const std::string output =
      Tavilo("record gone/x.txt --duration 1", "(sleep 0.3; rm -r gone) & TMPDIR=\"$PWD\"");
  EXPECT_THAT(output, HasSubstr("tavilo: Cannot create a file beside gone/x.txt"));
  EXPECT_THAT(output, HasSubstr("tavilo: the recording is saved in " + folder.Path().string() +
                                "/tavilo-recording-"));
  EXPECT_THAT(output, ::testing::EndsWith(".txt instead\nexit=1"));
  const std::string saved = Shell("ls tavilo-recording-*.txt");
  EXPECT_THAT(ReadBytes(saved), HasSubstr("MOVE:"));
  EXPECT_EQ(Shell("stat -c %a " + saved), "600");
}

// Typing, scrolling and a side button, recorded in order with --all and a
// stop key of its own, saved for its owner only; then played back.
TEST_F(CommandLineTest, RecordTheWholeDeskThenPlayItBack) {
  Shell("xdotool mousemove 400 300");
  WriteBytes("desk.txt", "MOVE:1:1\r\n");
  Shell("chmod 644 desk.txt");  // replaced, it still becomes its owner's only
  const pid_t pid = StartTavilo({"record", "desk.txt", "--all", "--stop-key", "Pause"});
  Pause(500);
  Shell("xdotool keydown shift keydown h keyup shift keyup h; xdotool key i Return");
  Pause(50);
  Shell("xdotool click 5 click 6; xdotool mousedown 8; sleep 0.05; xdotool mouseup 8");
  Pause(50);
  Shell("xdotool keydown Control_L keydown F9 keyup F9 keyup Control_L");  // not this stop key
  Pause(50);
  Shell("xdotool keydown Control_L");  // held at the end
  TapKey("Pause");
  ASSERT_EQ(WaitForExit(pid, 2000), 0);
  Shell("xdotool keyup Control_L");

  std::vector<std::string> events = EventLines("desk.txt");
  // The side button's press is led by its look: the 32 x 32 pixels around
  // it, taken while the pointer rested there (after the keys).
  for (std::string& event : events) {
    if (event.rfind("LOOK:384:284:32:32:", 0) == 0) event = "LOOK:384:284:32:32:...";
  }
  const std::vector<std::string> expected = {"KEYDOWN:Shift_L",
                                             "KEYDOWN:h",
                                             "KEYUP:Shift_L",
                                             "KEYUP:h",
                                             "KEYDOWN:i",
                                             "KEYUP:i",
                                             "KEYDOWN:Return",
                                             "KEYUP:Return",
                                             "WHEEL:400:300:1",
                                             "HWHEEL:400:300:-1",
                                             "LOOK:384:284:32:32:...",
                                             "X1CLICK:400:300",
                                             "KEYDOWN:Control_L",
                                             "KEYDOWN:F9",
                                             "KEYUP:F9",
                                             "KEYUP:Control_L",
                                             "KEYDOWN:Control_L",
                                             "KEYUP:Control_L"};
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "MOVE:400:300");
  EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()), expected);
  EXPECT_EQ(Shell("stat -c %a desk.txt"), "600");

  XInputListener keys(X11TestEnvironment::DisplayName(), true);
  listener.Collect();
  EXPECT_THAT(Tavilo("play desk.txt --skip-moves"),
              ::testing::MatchesRegex("tavilo: played desk.txt: [0-9]+ lines, 1 pass\nexit=0"));
  int presses = 0;
  int releases = 0;
  for (const Event& event : keys.Collect()) {
    presses += event.kind == Event::KeyDown;
    releases += event.kind == Event::KeyUp;
  }
  EXPECT_EQ(presses, 7);
  EXPECT_EQ(releases, 7);
  std::vector<int> buttons;
  for (const Event& event : listener.Collect()) {
    if (event.kind == Event::Press) buttons.push_back(event.button);
  }
  EXPECT_EQ(buttons, (std::vector<int>{5, 6, 8}));
}

// The Ctrl+C that ends a recording from its terminal stays out of the file.
TEST_F(CommandLineTest, TheCtrlCThatEndsARecordingIsNotInIt) {
  const pid_t pid = StartTavilo({"record", "typed.txt", "--keys"});
  Pause(500);
  Shell("xdotool key a");
  Pause(50);
  Shell("xdotool keydown Control_L keydown c");
  Pause(30);
  ::kill(pid, SIGINT);
  ASSERT_EQ(WaitForExit(pid, 2000), 0);
  Shell("xdotool keyup c keyup Control_L");
  const std::vector<std::string> events = EventLines("typed.txt");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()),
            (std::vector<std::string>{"KEYDOWN:a", "KEYUP:a"}));
}

// A still click, a press moved 100 pixels while held and its release; then
// the recording played back.
TEST_F(CommandLineTest, RecordWithDragsThenPlayItBack) {
  Shell("xdotool mousemove 100 100");
  const pid_t pid = StartTavilo({"record", "session.txt", "--drags"});
  Pause(500);
  HoldButton(1);
  Pause(100);
  Shell("xdotool mousemove 200 200");
  Pause(100);
  Shell("xdotool mousedown 1");
  Pause(100);
  for (int x = 220; x <= 300; x += 20) {
    Shell("xdotool mousemove " + std::to_string(x) + " 200");
    Pause(30);
  }
  Pause(100);
  Shell("xdotool mouseup 1");
  Pause(200);
  ::kill(pid, SIGINT);
  ASSERT_EQ(WaitForExit(pid, 3000), 0);

  std::vector<std::string> events;  // the lines other than pauses
  for (const std::string& line : CrLfLines(ReadBytes("session.txt"))) {
    if (line.rfind("PAUSE:", 0) != 0) events.push_back(line);
  }
  EXPECT_THAT(ClickLines(events), ElementsAre("LCLICK:100:100"));
  EXPECT_LT(IndexOf(events, "LCLICK:100:100"), IndexOf(events, "LDOWN:200:200"));
  EXPECT_LT(IndexOf(events, "LDOWN:200:200"), IndexOf(events, "MOVE:300:200"));
  EXPECT_LT(IndexOf(events, "MOVE:300:200"), IndexOf(events, "LUP:300:200"));

  listener.Collect();
  EXPECT_THAT(Tavilo("play session.txt"),
              ::testing::MatchesRegex("tavilo: played session.txt: [0-9]+ lines, 1 pass\nexit=0"));
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("press 100:100 b1", "release 100:100 b1",
                                                       "press 200:200 b1", "release 300:200 b1"));
}

// Quick clicks of different buttons are each recorded, in order.
TEST_F(CommandLineTest, EveryClickOfEveryButtonIsRecorded) {
  Shell("xdotool mousemove 150 160");
  const pid_t pid = StartTavilo({"record", "buttons.txt"});
  Pause(400);
  for (const char* button : {"3", "1", "1", "3", "2", "1"}) {
    Shell(std::string("xdotool mousedown ") + button + "; sleep 0.12; xdotool mouseup " + button +
          "; sleep 0.12");
  }
  TapKey("F9");
  ASSERT_EQ(WaitForExit(pid, 2000), 0);
  std::vector<std::string> clicks;
  for (const std::string& line : EventLines("buttons.txt")) {
    if (line.find("CLICK") != std::string::npos) clicks.push_back(line);
  }
  EXPECT_THAT(clicks, ElementsAre("RCLICK:150:160", "LCLICK:150:160", "LCLICK:150:160",
                                  "RCLICK:150:160", "MCLICK:150:160", "LCLICK:150:160"));
}

// The longest duration the parser takes works, and F9 still ends it.
TEST_F(CommandLineTest, AnyAcceptedDurationWorksAndF9EndsIt) {
  Shell("xdotool mousemove 120 130");
  const pid_t pid = StartTavilo({"record", "long.txt", "--duration", "9000000000"});
  Pause(500);
  TapKey("F9");
  EXPECT_EQ(WaitForExit(pid, 2000), 0);
  EXPECT_THAT(ReadBytes("long.txt"), HasSubstr("MOVE:120:130\r\n"));
}

// Recording over a file keeps it as private as it was; a second recording
// into a file being recorded is refused at once.
TEST_F(CommandLineTest, RecordingOverAFileNeitherWidensItNorRaces) {
  WriteBytes("private.txt", "MOVE:1:1\r\n");
  Shell("chmod 600 private.txt");
  EXPECT_THAT(Tavilo("record private.txt --duration 0.3"), HasSubstr("exit=0"));
  EXPECT_EQ(Shell("stat -c %a private.txt"), "600");

  const pid_t first = StartTavilo({"record", "shared.txt", "--duration", "3"});
  Pause(400);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Tavilo("record ./shared.txt --duration 3"),
            "tavilo: ./shared.txt is being recorded by another tavilo; give another file\nexit=1");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_EQ(WaitForExit(first, 6000), 0);
}

// What the screen showed is the owner's only, whatever else is recorded
// with it; a recording of the mouse alone stays as the umask makes it.
TEST_F(CommandLineTest, ARecordingOfTheScreenIsTheOwnersOnly) {
  const struct {
    const char* options;
    const char* mode;
  } cases[] = {{"--looks", "600"}, {"--looks --drags --wheel", "600"}, {"--drags --wheel", "644"}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.options);
    Shell("xdotool mousemove 200 150");
    std::vector<std::string> arguments{"record", "seen.txt", "--duration", "1.2"};
    std::istringstream options(each.options);
    for (std::string option; options >> option;) arguments.push_back(option);
    const mode_t umask_before = ::umask(022);
    const pid_t pid = StartTavilo(arguments);
    ::umask(umask_before);
    Pause(500);
    HoldButton(1);
    ASSERT_EQ(WaitForExit(pid, 4000), 0);
    const bool looked = ReadBytes("seen.txt").find("LOOK:") != std::string::npos;
    EXPECT_EQ(looked, std::string(each.mode) == "600");
    EXPECT_EQ(Shell("stat -c %a seen.txt"), each.mode);
    std::filesystem::remove("seen.txt");
  }
}

// Without a runtime folder, claims on files being recorded are kept in a
// folder of the user's alone, and none is left behind. A folder of that
// name that someone else could write in is not trusted: recording goes on.
TEST_F(CommandLineTest, RecordingClaimsStayPrivateAndLeaveNothing) {
  const std::string uid = std::to_string(::getuid());
  const auto in = [&](const std::string& temporary) {
    Shell("mkdir -p " + temporary);
    return "env -u XDG_RUNTIME_DIR TMPDIR=" + folder.Path().string() + "/" + temporary;
  };
  std::string first;
  std::thread recording([&] { first = Tavilo("record shared.txt --duration 1.5", in("tmp")); });
  Pause(500);
  EXPECT_EQ(Tavilo("record ./shared.txt --duration 1", in("tmp")),
            "tavilo: ./shared.txt is being recorded by another tavilo; give another file\nexit=1");
  recording.join();
  EXPECT_THAT(first, HasSubstr("exit=0"));
  EXPECT_EQ(Shell("stat -c %a tmp/tavilo-" + uid), "700");
  EXPECT_EQ(Shell("ls -A tmp/tavilo-" + uid), "") << "no claim left";

  std::vector<std::string> untrusted = {"chmod 777 open/tavilo-" + uid};
  if (::getuid() == 0) untrusted.push_back("chown nobody other/tavilo-" + uid);
  for (const std::string& make : untrusted) {
    SCOPED_TRACE(make);
    const std::string temporary =
        make.substr(make.rfind(' ') + 1, make.find('/') - make.rfind(' ') - 1);
    Shell("mkdir -p " + temporary + "/tavilo-" + uid + " && chmod 700 " + temporary + "/tavilo-" +
          uid);
    Shell(make);
    const std::string output = Tavilo("record mine.txt --duration 0.3", in(temporary));
    EXPECT_THAT(output, HasSubstr("tavilo-" + uid +
                                  " is not a folder of yours alone; a second "
                                  "recording into this file is not refused\n"));
    EXPECT_THAT(output, HasSubstr("tavilo: saved mine.txt"));
  }
}

// The recording is saved when its X server goes away.
TEST_F(CommandLineTest, ARecordingSurvivesTheXServerGoingAway) {
  auto server = std::make_unique<XvfbServer>();
  const std::string display = server->DisplayName();
  std::string output;
  std::thread recording([&] { output = Tavilo("record gone.txt --all", "DISPLAY=" + display); });
  Pause(800);
  server.reset();
  recording.join();
  EXPECT_THAT(output, HasSubstr("tavilo: the connection to the X11 display is broken\n"));
  EXPECT_THAT(output, HasSubstr("tavilo: saved gone.txt: "));
  EXPECT_THAT(output, ::testing::EndsWith("exit=1"));
  EXPECT_THAT(ReadBytes("gone.txt"), HasSubstr("MOVE:"));
}

}  // namespace
}  // namespace tavilo
