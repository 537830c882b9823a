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
            "positions: 90:180 to 320:250\nexit=0");
  WriteBytes("bad.txt", "MOVE:1:1\r\nPAUSE:x\r\n");
  EXPECT_EQ(Run("info bad.txt"), "tavilo: bad.txt:2: 'x' is not a valid integer value.\nexit=1");
  WriteBytes("desk.txt",
             "KEYDOWN:Pause\r\nPAUSE:20\r\nkeyup:PAUSE\r\nWHEEL:5:6:3\r\nHWHEEL:7:8:-1\r\n"
             "X1CLICK:9:9\r\nX2DOWN:1:1\r\nX2UP:2:2\r\n");
  EXPECT_EQ(Run("info desk.txt"),
            "file: desk.txt\nencoding: ANSI (Windows-1252, no byte-order mark)\nlines: 8\n"
            "  PAUSE: 1\n  KEYDOWN: 1\n  KEYUP: 1\n  WHEEL: 1\n  HWHEEL: 1\n  X1CLICK: 1\n"
            "  X2DOWN: 1\n  X2UP: 1\nplayback time: 30 ms\npositions: 1:1 to 9:9\nexit=0")
      << "a key named Pause is no pause";
  WriteBytes("badkey.txt", "MOVE:1:1\r\nKEYDOWN:no_such_key\r\n");
  EXPECT_EQ(Run("info badkey.txt"),
            "tavilo: badkey.txt:2: 'no_such_key' is not the name of a key.\nexit=1");
  EXPECT_THAT(Run("info missing.txt"), HasSubstr("missing.txt: No such file or directory\nexit=1"));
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
                        "  WINDOW: 3\nplayback time: 20 ms\npositions: -1500:10 to 300:300\n"
                        "windows: 2\n  \"notes & MOVE:1:1\" (Gedit): 4 lines\n"
                        "  \"Ask\" (Zenity): 2 lines\nexit=0"));
  EXPECT_EQ(Run("show windows.txt"), "windows.svg\nexit=0");
  const std::string svg = ReadBytes("windows.svg");
  EXPECT_THAT(svg, HasSubstr("viewBox=\"-1920 0 "));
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
