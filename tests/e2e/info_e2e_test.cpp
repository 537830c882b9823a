// tavilo info as a user runs it from a shell: what it tells of a recording,
// and how it fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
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

TEST_F(CommandLineWithoutDisplayTest, InfoDescribesAFileAndFailsOnABadLine) {
  WriteBytes("events.txt",
             "\xEF\xBB\xBFMOVE:100:200\r\nPAUSE:25\r\nLDOWN:105:180\r\nPAUSE:0\r\nMOVE:320:240\r\n"
             "PAUSE:20\r\nLUP:320:240\r\nRCLICK:90:250\r\n\r\n");
  EXPECT_EQ(Run("info"),
            "file: events.txt\nencoding: UTF-8\nlines: 9\n  MOVE: 2\n  PAUSE: 3\n  RCLICK: 1\n"
            "  LDOWN: 1\n  LUP: 1\n  without a keyword: 1\nplayback time: 75 ms\n"
            "positions: within the bounding box 90:180 to 320:250\nexit=0");
  WriteBytes("desk.txt",
             "KEYDOWN:Pause\r\nPAUSE:20\r\nkeyup:PAUSE\r\nWHEEL:5:6:3\r\nHWHEEL:7:8:-1\r\n"
             "X1CLICK:9:9\r\nX2DOWN:1:1\r\nX2UP:2:2\r\n");
  EXPECT_EQ(Run("info desk.txt"),
            "file: desk.txt\nencoding: ASCII\nlines: 8\n"
            "  PAUSE: 1\n  KEYDOWN: 1\n  KEYUP: 1\n  WHEEL: 1\n  HWHEEL: 1\n  X1CLICK: 1\n"
            "  X2DOWN: 1\n  X2UP: 1\nplayback time: 30 ms\n"
            "positions: within the bounding box 1:1 to 9:9\nexit=0")
      << "a key named Pause is no pause";
  // A relative recording: its motion counted and added up.
  WriteBytes("relative.txt",
             "MOTION:5:-3\r\nPAUSE:10\r\nBUTTON:LEFT:DOWN\r\nMOTION:-2:7\r\nBUTTON:LEFT:UP\r\n");
  EXPECT_EQ(Run("info relative.txt"),
            "file: relative.txt\nencoding: ASCII\nlines: 5\n  PAUSE: 1\n  MOTION: 2\n  BUTTON: 2\n"
            "playback time: 20 ms\npositions: none\nmotion: 3:4 in all\nexit=0");
  // A byte beyond ASCII: the code page it is read in is named.
  WriteBytes("ansi.txt", "MOVE:1:1\r\nWINDOW:1:1:9:9:Gedit:caf\xE9\r\n");
  EXPECT_THAT(Run("info ansi.txt"),
              HasSubstr("encoding: ANSI (Windows-1252, no byte-order mark)\n"));
  EXPECT_THAT(Run("info missing.txt"), HasSubstr("missing.txt: No such file or directory\nexit=1"));
}

// A line that cannot be played says what it should look like; a line with
// no keyword plays as nothing, as stored files rely on, and info names the
// first ten with the kind they were likely meant to be.
TEST_F(CommandLineWithoutDisplayTest, BadLinesNameTheirForm) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"MOVE:5", "MOVE needs X:Y, got 'MOVE:5'"},
      {"  lclick:1:x ", "LCLICK needs X:Y, got 'lclick:1:x'"},
      {"REMOVE:1:2", "MOVE (inside the line) needs X:Y, got 'REMOVE:1:2'"},
      {"PAUSE:soon", "PAUSE needs MILLISECONDS, got 'PAUSE:soon'"},
      {"WHEEL:1:2", "WHEEL needs X:Y:NOTCHES, got 'WHEEL:1:2'"},
      {"WINDOW:1:2:x:4:Gedit:Doc",
       "WINDOW needs X:Y:W:H:CLASS:TITLE, got 'WINDOW:1:2:x:4:Gedit:Doc'"},
      {"LOOK:1:2:a:4:00", "LOOK needs X:Y:W:H:DATA, got 'LOOK:1:2:a:4:00'"},
      {"WINDOW:1:2:3", "'WINDOW:1:2:3' is not a window: WINDOW:X:Y:W:H:CLASS:TITLE."},
      {"KEYDOWN:no_such_key", "'no_such_key' is not the name of a key."},
      {"MOTION:1", "MOTION needs DX:DY, got 'MOTION:1'"},
      {"MOTION:70000:0", "'70000' is a longer motion than 65536 in one line."},
  };
  for (const auto& each : cases) {
    WriteBytes("bad.txt", "MOVE:1:1\r\n" + std::string(each.line) + "\r\n");
    EXPECT_EQ(Run("info bad.txt"), "tavilo: bad.txt:2: " + std::string(each.message) + "\nexit=1")
        << each.line;
  }
  WriteBytes("long.txt", "MOVE:" + std::string(200, '7') + "\r\n");
  EXPECT_EQ(Run("info long.txt"), "tavilo: long.txt:1: MOVE needs X:Y, got 'MOVE:" +
                                      std::string(75, '7') + "\xE2\x80\xA6'\nexit=1");

  WriteBytes("nothing.txt", "pause:10\r\nLCLIK:1:2\r\nMOVE:1:1\r\n\r\nhello\r\n");
  EXPECT_THAT(Run("info nothing.txt"),
              HasSubstr("  without a keyword: 4\n"
                        "    line 1 plays as nothing: 'pause' is no line kind (did you mean "
                        "PAUSE?)\n"
                        "    line 2 plays as nothing: 'LCLIK' is no line kind (did you mean "
                        "LCLICK?)\n"
                        "    line 5 plays as nothing: 'hello' is no line kind\n"));
  std::string many;
  for (int i = 0; i < 12; ++i) many += "nothing\r\n";
  WriteBytes("many.txt", many);
  EXPECT_THAT(Run("info many.txt"), HasSubstr("    line 10 plays as nothing"));
  EXPECT_THAT(Run("info many.txt"), Not(HasSubstr("    line 11 plays")));
}

// info and show read a file as a stream: a file far larger than the memory
// they may take is described and drawn; running out of memory is a
// message, not an abort.
TEST_F(CommandLineWithoutDisplayTest, InfoStreamsAndOutOfMemoryIsAMessage) {
  if (std::getenv("ASAN_OPTIONS") != nullptr) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit gives";
  }
  Shell("yes 'MOVE:1:2' | head -n 12000000 > big.txt");  // 120 MB
  const std::string limited = "ulimit -v 300000; " + std::string(TAVILO_BINARY);
  EXPECT_THAT(Shell(limited + " info big.txt"), HasSubstr("lines: 12000000\n  MOVE: 12000000\n"));
  EXPECT_EQ(Shell(limited + " show big.txt -o big.svg 2>&1; echo \"exit=$?\""), "big.svg\nexit=0");
  // play loads the whole list before it looks for a display.
  EXPECT_EQ(Shell(limited + " play big.txt 2>&1; echo \"exit=$?\""),
            "tavilo: out of memory\nexit=1");
}

// A line of 100 MB is refused at its number in little memory, as a
// stream or a file, by each command that reads one as it comes.
TEST_F(CommandLineTest, AnEndlessLineIsRefusedInLittleMemory) {
  if (std::getenv("ASAN_OPTIONS") != nullptr) {
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit gives";
  }
  const std::string line = "yes MOVE:1:1 | tr -d '\\n' | head -c 100000000";
  Shell("(echo MOVE:1:1; " + line + ") > long.txt");
  const std::string limited = "ulimit -v 65536; " + std::string(TAVILO_BINARY);
  for (const std::string command : {"info", "show -o long.svg", "play"}) {
    SCOPED_TRACE(command);
    const std::string refused =
        ": line 2 is longer than 262144 bytes, far longer than any line of a recording\nexit=1";
    EXPECT_THAT(Shell(line + " | (" + limited + " " + command + " -) 2>&1; echo exit=$?"),
                ::testing::EndsWith("tavilo: -: line 1 is longer than 262144 bytes, far longer "
                                    "than any line of a recording\nexit=1"));
    if (command != "play") {
      EXPECT_THAT(Shell(limited + " " + command + " long.txt 2>&1; echo exit=$?"),
                  ::testing::EndsWith("tavilo: long.txt" + refused));
    }
  }
}

// A stream that says nothing, or never ends, is left at once on a stop
// signal, which the reading says; nothing is described as if it were whole.
TEST_F(CommandLineWithoutDisplayTest, AStreamThatNeverEndsIsLeftOnAStopSignal) {
  Shell("mkfifo silent.txt");
  // Opened for reading and writing, the pipe does not wait for a reader.
  const pid_t writer = StartInBackground("sleep 120 1<>silent.txt");
  const std::string tavilo = TAVILO_BINARY;
  const struct {
    std::string command;
    std::string file;
  } sources[] = {{tavilo + " info silent.txt", "silent.txt"},
                 {tavilo + " show silent.txt -o silent.svg", "silent.txt"},
                 {"yes MOVE:1:1 | " + tavilo + " info -", "-"},
                 {"yes MOVE:1:1 | " + tavilo + " show - -o endless.svg", "-"}};
  for (const auto& source : sources) {
    for (const auto& [signal, name] :
         {std::pair{SIGINT, "Ctrl+C"}, std::pair{SIGTERM, "SIGTERM"}}) {
      SCOPED_TRACE(source.command + ", " + name);
      const pid_t pid = StartInBackground(source.command + " > said.txt 2>&1");
      Pause(300);
      ::kill(pid, signal);
      EXPECT_TRUE(WaitForGone(pid, 1000));
      EXPECT_EQ(ReadBytes("said.txt"),
                "tavilo: " + source.file + ": the reading was stopped (" + name + ")\n");
      ::kill(pid, SIGKILL);
    }
  }
  EXPECT_FALSE(std::filesystem::exists("silent.svg") || std::filesystem::exists("endless.svg"));
  ::kill(writer, SIGKILL);
}

// A recording's windows: info counts the lines made in each, show outlines
// each at its place, a screen left of the main one included.
TEST_F(CommandLineWithoutDisplayTest, InfoAndShowTellTheWindowsOfARecording) {
  WriteBytes("windows.txt",
             "MOVE:10:10\r\nWINDOW:-1920:100:800:600:Gedit:notes & MOVE:1:1\r\nPAUSE:0\r\n"
             "LCLICK:-1500:300\r\nWINDOW:200:150:300:200:Zenity:Ask\r\nPAUSE:0\r\n"
             "LCLICK:300:300\r\nWINDOW:-1920:100:800:600:Gedit:notes & MOVE:1:1\r\n"
             "KEYDOWN:a\r\nKEYUP:a\r\n");
  EXPECT_THAT(Run("info windows.txt"),
              HasSubstr("  MOVE: 1\n  PAUSE: 2\n  LCLICK: 2\n  KEYDOWN: 1\n  KEYUP: 1\n"
                        "  WINDOW: 3\nplayback time: 20 ms\n"
                        "positions: within the bounding box -1500:10 to 300:300\n"
                        "windows: 2\n  \"notes & MOVE:1:1\" (Gedit): 4 lines\n"
                        "  \"Ask\" (Zenity): 2 lines\nexit=0"));
  EXPECT_EQ(Run("show windows.txt"), "windows.svg\nexit=0");
  const std::string svg = ReadBytes("windows.svg");
  EXPECT_THAT(svg, ::testing::ContainsRegex("viewBox=\"-19[2-9][0-9] "))
      << "left of the window at -1920";
  EXPECT_THAT(svg, HasSubstr("<rect x=\"-1920\" y=\"100\" width=\"800\" height=\"600\"/>"));
  EXPECT_THAT(svg, HasSubstr(">notes &amp; MOVE:1:1 (Gedit)</text>"));
  EXPECT_THAT(svg, HasSubstr(">Ask (Zenity)</text>"));
  const RenderedPicture picture("windows.svg");
  EXPECT_TRUE(picture.Covered(1920 - 1500, 300)) << "the click left of the main screen";
  EXPECT_TRUE(picture.Covered(0, 400)) << "its window's left edge";
  EXPECT_FALSE(picture.Covered(200, 400)) << "inside the window: nothing";

  // The bare desktop is counted apart and has no outline.
  WriteBytes("bare.txt",
             "WINDOW:200:150:300:200:Zenity:Ask\r\nLCLICK:300:300\r\nWINDOW:NONE\r\n"
             "LCLICK:900:700\r\nLCLICK:910:700\r\n");
  EXPECT_THAT(Run("info bare.txt"), HasSubstr("windows: 1\n  \"Ask\" (Zenity): 1 line\n"
                                              "in no window (the bare desktop): 2 lines\nexit=0"));
  EXPECT_EQ(Run("show bare.txt"), "bare.svg\nexit=0");
  const std::string bare = ReadBytes("bare.svg");
  EXPECT_THAT(bare, HasSubstr(">Ask (Zenity)</text>"));
  EXPECT_THAT(bare, Not(HasSubstr("NONE")));
}

}  // namespace
}  // namespace tavilo
