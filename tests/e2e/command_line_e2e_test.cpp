// The command line as a whole, as a user runs it from a shell: help, usage
// errors, the window found, what any command prints and reads.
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
#include "support/silent_socket.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Each command's help is its own page: its options with plain value names,
// the notes that apply to it and its examples.
TEST_F(CommandLineWithoutDisplayTest, EachCommandsHelpIsItsOwnPage) {
  EXPECT_EQ(Run("help"), Run("--help"));
  EXPECT_THAT(Run("--help"),
              HasSubstr("Commands:\n  play                        Play a recording\n"));
  EXPECT_THAT(Run("--help"), HasSubstr("\nExamples:\n  tavilo record task.txt "));
  EXPECT_EQ(Run("help record"), Run("record --help"));
  const struct {
    const char* command;
    std::vector<const char*> holds;
    std::vector<const char*> lacks;
  } pages[] = {
      {"play",
       {"Usage: tavilo play [OPTIONS] [FILE]\n", "\n  FILE    ", "\n  --repeat N    ",
        "(not with --cycle, --for)", "\n  --seed N    ", "(needs --jitter)",
        "\n  --stop-key NAME    ", "- is the standard input", "Examples:\n  tavilo play "},
       {"minimises", "F9"}},
      {"record",
       {"Usage: tavilo record [OPTIONS] [FILE]\n", "\n  --look-size N    ",
        "A tap of F9 ends the recording", "readable by you only", "Examples:\n  tavilo record "},
       {"- is the standard input"}},
      {"info", {"- is the standard input", "Examples:\n  tavilo info "}, {"F9", "minimises"}},
      {"show", {"\n  -o,--output OUT    ", "Examples:\n  tavilo show "}, {}},
      {"bind", {"\n  KEY=FILE    ", "'tavilo keys' lists the key names", "tavilo bind F7="}, {}},
      {"stop", {"Examples:\n  tavilo stop "}, {"FILE"}},
      {"keys", {"Examples:\n  tavilo keys "}, {}},
  };
  for (const auto& page : pages) {
    const std::string help = Run(std::string(page.command) + " --help");
    for (const char* text : page.holds) EXPECT_THAT(help, HasSubstr(text)) << page.command;
    for (const char* text : page.lacks) EXPECT_THAT(help, Not(HasSubstr(text))) << page.command;
    // No parser leftovers: a value's name stands alone.
    EXPECT_THAT(help, Not(::testing::ContainsRegex("[A-Z]:[A-Za-z]|TEXT|Excludes|Needs:")))
        << page.command;
    EXPECT_THAT(help, ::testing::EndsWith("exit=0"));
  }
  EXPECT_THAT(Run("keys"), HasSubstr("F9  F10"));
  EXPECT_THAT(Run("keys"), HasSubstr("BackSpace"));
}

TEST_F(CommandLineWithoutDisplayTest, HelpVersionAndUsageErrors) {
  EXPECT_EQ(Run("--version"),
            std::string(TAVILO_VERSION) + "\ndesktops: " TAVILO_BUILT_DESKTOP_NAMES "\nexit=0");
  EXPECT_THAT(Run("play --speed 0"), HasSubstr("exit=2"));
  EXPECT_THAT(Run("play --repeat 2 --cycle"), HasSubstr("exit=2"));
  EXPECT_THAT(Run("record --frob"), HasSubstr("exit=2"));
  EXPECT_THAT(Run("play"), HasSubstr("tavilo: Cannot"));  // no events.txt here
  WriteBytes("events.txt", "MOVE:1:1\r\n");
  EXPECT_THAT(Run("play"),
              HasSubstr("tavilo: play needs the desktop: cannot open the X11 display"));
  EXPECT_THAT(Run("play"), HasSubstr("exit=1"));
  // In a Wayland session one warning line comes first; info says nothing.
  EXPECT_THAT(Tavilo("play", "env -u DISPLAY WAYLAND_DISPLAY=wayland-0"),
              HasSubstr("tavilo: warning: this is a Wayland session"));
  EXPECT_THAT(Tavilo("play", "env -u DISPLAY -u WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland"),
              HasSubstr("tavilo: warning: this is a Wayland session"));
  EXPECT_THAT(Tavilo("info", "env -u DISPLAY WAYLAND_DISPLAY=wayland-0"),
              Not(HasSubstr("Wayland")));
}

// The desktop is chosen when a command starts: --desktop, else
// TAVILO_DESKTOP, else the one the session runs. One this build lacks, or
// one that is not there, says what was looked for.
TEST_F(CommandLineWithoutDisplayTest, TheDesktopIsChosenWhenACommandStarts) {
  WriteBytes("events.txt", "MOVE:1:1\r\n");
  EXPECT_EQ(Tavilo("record r.txt", "env -u DISPLAY TAVILO_DESKTOP=windows"),
            "tavilo: record needs the desktop: this tavilo holds no windows desktop (it "
            "holds " TAVILO_BUILT_DESKTOP_NAMES ")\nexit=1");
  EXPECT_EQ(Tavilo("play --desktop x11", "env -u DISPLAY TAVILO_DESKTOP=windows"),
            "tavilo: play needs the desktop: cannot open the X11 display \"\" (an X11 session, "
            "or XWayland, with DISPLAY set)\nexit=1")
      << "the option before the environment";
  EXPECT_EQ(Tavilo("play", "env -u DISPLAY TAVILO_DESKTOP=mir"),
            "tavilo: play needs the desktop: TAVILO_DESKTOP names no desktop: 'mir' (auto, x11, "
            "wlroots, gnome, kde, windows)\nexit=1");
  EXPECT_THAT(Run("play --desktop mir"),
              HasSubstr("'mir' is no desktop (auto, x11, wlroots, gnome, kde, windows)"));
  EXPECT_THAT(Run("play --desktop mir"), ::testing::EndsWith("exit=2"));
  EXPECT_THAT(Tavilo("info", "env -u DISPLAY TAVILO_DESKTOP=mir"), HasSubstr("exit=0"))
      << "info opens no desktop";
}

// `tavilo` with a command loads no toolkit; with none it starts the window
// program beside it, or says where it looked.
TEST_F(CommandLineWithoutDisplayTest, TheCommandLineIsToolkitFreeAndFindsTheWindow) {
  EXPECT_THAT(Shell(std::string("ldd ") + TAVILO_BINARY), Not(HasSubstr("libQt")));
  std::filesystem::copy_file(TAVILO_BINARY, "tavilo");
  const std::string alone = Shell("env -u DISPLAY ./tavilo 2>&1; echo \"exit=$?\"");
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(alone, "tavilo: the window is not installed (looked for " + here +
                       "/tavilo-window and " + here +
                       "/../libexec/tavilo/tavilo-window); give a command (tavilo --help)\nexit=1");
  // Found beside it, it runs in its place and its exit status comes back.
  WriteBytes("tavilo-window", "#!/bin/sh\necho \"window, $# arguments\"; exit 7\n");
  Shell("chmod +x tavilo-window");
  EXPECT_EQ(Shell("./tavilo; echo \"exit=$?\""), "window, 0 arguments\nexit=7");
}

// Desktop modules come from the program's own folder only: where that is
// unknown (no /proc), none is loaded, neither from the library path nor
// from a place relative to the current folder, and the error says why.
TEST_F(CommandLineWithoutDisplayTest, ModulesComeFromTheProgramsFolderOnly) {
  if (Shell("unshare -m true 2>/dev/null; echo $?") != "0") {
    GTEST_SKIP() << "a mount namespace needs root";
  }
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::create_directories("bin");
  std::filesystem::create_directories(here / "bin" / TAVILO_MODULES_FROM_BINDIR);
  std::filesystem::copy_file(PLANTED_MODULE, "bin/tavilo-desktop-x11.so");
  std::filesystem::copy_file(PLANTED_MODULE,
                             here / "bin" / TAVILO_MODULES_FROM_BINDIR / "tavilo-desktop-x11.so");
  WriteBytes("move.txt", "MOVE:1:1\r\n");
  const std::string said = Shell(
      "cd bin && unshare -m sh -c 'mount -t tmpfs none /proc && exec env DISPLAY=:99 "
      "LD_LIBRARY_PATH=. PLANTED_MARK=" +
      (here / "mark").string() + " " + TAVILO_BINARY +
      " play --desktop x11 ../move.txt' 2>&1; echo \"exit=$?\"");
  // AddressSanitizer, without /proc either, says its own words around it.
  EXPECT_THAT(said,
              HasSubstr("tavilo: play needs the desktop: the x11 desktop cannot be loaded: the "
                        "program's own folder is unknown (/proc/self/exe cannot be read)\n"));
  EXPECT_THAT(said, ::testing::EndsWith("exit=1"));
  EXPECT_FALSE(std::filesystem::exists("mark")) << "a planted module ran";
  // With /proc, a module that is not one of Tavilo's is named.
  std::filesystem::copy(TAVILO_BINARY, "bin/tavilo");
  EXPECT_THAT(Shell("env DISPLAY=:99 PLANTED_MARK=" + (here / "mark").string() +
                    " bin/tavilo play --desktop x11 move.txt 2>&1; echo \"exit=$?\""),
              HasSubstr("the x11 desktop cannot be loaded: " + (here / "bin").string() +
                        "/tavilo-desktop-x11.so is not a desktop of Tavilo's\nexit=1"));
}

// A compositor or a session bus that takes the connection and says nothing
// holds a playback up for a bounded time only: auto then plays on X11,
// saying what it passed over; a stop signal ends such a wait at once.
TEST_F(CommandLineTest, SilentPeersHoldNothingUp) {
  WriteBytes("click.txt", "LCLICK:300:300\r\n");
  const std::string here = std::filesystem::current_path().string();
  const SilentSocket wayland(here + "/silent-wayland");
  const SilentSocket bus(here + "/silent-bus");
  ASSERT_TRUE(wayland.Listening() && bus.Listening());
  const auto timed = [](const std::function<std::string()>& run, double& seconds_taken) {
    const auto started = std::chrono::steady_clock::now();
    const std::string said = run();
    seconds_taken =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return said;
  };
  listener.Collect();
  double taken = 0;
  // GNOME named, its bus silent: asked for a second at most.
  std::string said = timed(
      [&] {
        return Tavilo("play click.txt", "WAYLAND_DISPLAY=" + here +
                                            "/none XDG_CURRENT_DESKTOP=ubuntu:GNOME "
                                            "DBUS_SESSION_BUS_ADDRESS=unix:path=" +
                                            bus.Path());
      },
      taken);
  EXPECT_THAT(said, ::testing::EndsWith("tavilo: played click.txt: 1 line, 1 pass\nexit=0"));
  EXPECT_LT(taken, 4);
  // A silent compositor: given up after 5 s, said once, and X11 plays.
  said =
      timed([&] { return Tavilo("play click.txt", "WAYLAND_DISPLAY=" + wayland.Path()); }, taken);
  EXPECT_THAT(said, ::testing::StartsWith("tavilo: the Wayland compositor \"" + wayland.Path() +
                                          "\" did not answer within 5 s; trying the next "
                                          "desktop\n"));
  EXPECT_THAT(said, ::testing::EndsWith("tavilo: played click.txt: 1 line, 1 pass\nexit=0"));
  EXPECT_GT(taken, 4.5);
  EXPECT_LT(taken, 9);
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre("press 300:300 b1", "release 300:300 b1",
                                                       "press 300:300 b1", "release 300:300 b1"));
  // Asked for by name, it fails with the reason.
  EXPECT_EQ(Tavilo("play --desktop wlroots click.txt", "WAYLAND_DISPLAY=" + wayland.Path()),
            "tavilo: play needs the desktop: cannot reach the Wayland compositor: the Wayland "
            "compositor \"" +
                wayland.Path() + "\" did not answer within 5 s\nexit=1");
  // Ctrl+C in the wait ends it at once.
  for (const char* desktop : {"wlroots", "auto"}) {
    SCOPED_TRACE(desktop);
    const pid_t pid =
        StartInBackground("WAYLAND_DISPLAY=" + wayland.Path() + " " + TAVILO_BINARY +
                          " play --desktop " + desktop + " click.txt > waited.txt 2>&1");
    Pause(500);
    ::kill(pid, SIGINT);
    EXPECT_TRUE(WaitForGone(pid, 500));
    ::kill(pid, SIGKILL);
  }
  EXPECT_THAT(Buttons(listener.Collect()), ElementsAre()) << "a stopped run plays nothing";
}

// A usage error names the bad word, suggests the nearest good one, and
// points to the help of the command it was given to.
TEST_F(CommandLineWithoutDisplayTest, UsageErrorsNameTheBadWord) {
  const std::string general = "\nRun 'tavilo --help' for usage.\nexit=2";
  const auto of = [](const std::string& command) {
    return "\nRun 'tavilo " + command + " --help' for its options and examples.\nexit=2";
  };
  const struct {
    std::string arguments;
    std::string output;
  } cases[] = {
      {"frob", "tavilo: unknown command 'frob'" + general},
      {"pley", "tavilo: unknown command 'pley' (did you mean 'play'?)" + general},
      {"help pley", "tavilo: unknown command 'pley' (did you mean 'play'?)" + general},
      {"Record", "tavilo: unknown command 'Record' (did you mean 'record'?)" + general},
      {"--bogus", "tavilo: unknown option '--bogus'" + general},
      {"play --repat 2",
       "tavilo: play has no option '--repat' (did you mean --repeat?)" + of("play")},
      {"record --look-sise=20",
       "tavilo: record has no option '--look-sise' (did you mean --look-size?)" + of("record")},
      {"show --zzz", "tavilo: show has no option '--zzz'" + of("show")},
      {"record -",
       "tavilo: FILE: record saves a file: give its name (- is no file)" + of("record")},
      {"play --repeat 0",
       "tavilo: --repeat: '0' is not a number of passes (1, 2, 3, ...)" + of("play")},
  };
  for (const auto& each : cases) EXPECT_EQ(Run(each.arguments), each.output) << each.arguments;
  for (const char* speed : {"nan", "inf", "0"}) {
    EXPECT_EQ(Run(std::string("play --speed ") + speed), std::string("tavilo: --speed: '") + speed +
                                                             "' is not a speed from 0.1 to 100" +
                                                             of("play"));
  }
  EXPECT_THAT(Run("record --duration 9300000000"),
              HasSubstr("tavilo: --duration: '9300000000' is not a number of seconds"));
  EXPECT_THAT(Run("record --duration 9300000000"), ::testing::EndsWith("exit=2"));
  EXPECT_THAT(Run("info ''"), ::testing::StartsWith("tavilo: FILE: an empty file name\n"));
  EXPECT_THAT(Run("show x.txt -o ''"), ::testing::EndsWith("exit=2"));
}

// Names, titles and lines from a file reach the terminal with their control
// characters shown, not obeyed: no cleared screen, no new window title.
TEST_F(CommandLineWithoutDisplayTest, TerminalEscapesAreShownNotObeyed) {
  WriteBytes("windows.txt",
             "\xef\xbb\xbfWINDOW:1:2:3:4:C\x1b[2J:T\x1b]0;owned\x07\xc2\x9b\r\nLCLICK:5:5\r\n");
  const std::string info = Run("info windows.txt");
  EXPECT_THAT(info, HasSubstr("\"T\\x1b]0;owned\\x07\\u009b\" (C\\x1b[2J): 1 line\n"));
  WriteBytes("keys.txt", "KEYDOWN:\x1b[2J\r\n");
  const std::string key = Run("info keys.txt");
  EXPECT_EQ(key, "tavilo: keys.txt:1: '\\x1b[2J' is not the name of a key.\nexit=1");
  WriteBytes("\x1b[2J.txt", "MOVE:1:1\r\n");
  EXPECT_THAT(Run("info \"$(printf '\\033[2J.txt')\""), HasSubstr("file: \\x1b[2J.txt\n"));
}

// A file is read whole or refused, named; pipes and devices are streams.
TEST_F(CommandLineWithoutDisplayTest, FilesAreReadWholeOrRefusedByName) {
  WriteBytes("nul.txt", std::string("MOVE:1:2\r\nPAU\0SE:5\r\nMOVE:3:4\r\n", 29));
  EXPECT_EQ(Run("info nul.txt"),
            "tavilo: nul.txt: The file holds a NUL byte (at byte 13): it is not a text file.\n"
            "exit=1");
  WriteBytes("bad-utf8.txt", "\xEF\xBB\xBFMOVE:1:2\xC0\xAF");
  EXPECT_EQ(Run("info bad-utf8.txt"), "tavilo: bad-utf8.txt: The file is not valid UTF-8.\nexit=1");
  WriteBytes("utf16.txt", std::string("M\0O\0V\0E\0:\0"
                                      "1\0:\0"
                                      "2\0\r\0\n\0",
                                      20));
  EXPECT_THAT(Run("info utf16.txt"), HasSubstr("encoding: UTF-16 LE\nlines: 1\n  MOVE: 1\n"));

  EXPECT_THAT(Run("info - < utf16.txt"), HasSubstr("lines: 1\n  MOVE: 1\n"));
  EXPECT_THAT(Run("info /dev/null"), HasSubstr("lines: 0\n"));
  Shell("mkfifo fifo.txt");
  EXPECT_THAT(Shell("(printf 'MOVE:5:6\\r\\n' > fifo.txt &); " + std::string(TAVILO_BINARY) +
                    " info fifo.txt"),
              HasSubstr("lines: 1\n  MOVE: 1\n"));
  Shell("mkdir folder.txt");
  EXPECT_EQ(Run("info folder.txt"), "tavilo: Cannot read folder.txt: Is a directory\nexit=1");

  // Counted as playback reads it: a pause in lower case never waits.
  WriteBytes("lower.txt", "pause:2000\r\nPAUSE:40\r\n");
  EXPECT_THAT(Run("info lower.txt"),
              HasSubstr("lines: 2\n  PAUSE: 1\n  without a keyword: 1\n"
                        "    line 1 plays as nothing: 'pause' is no line kind (did you mean "
                        "PAUSE?)\nplayback time: 50 ms\n"));
}

// On a terminal (here a pseudo-terminal from script(1)) record and play
// show one status line, redrawn in place and cleared at the end; through a
// pipe, as in the tests above, they print nothing.
TEST_F(CommandLineTest, AStatusLineOnATerminal) {
  const std::string recorded = Shell(std::string("script -qec '") + TAVILO_BINARY +
                                     " record status.txt --duration 0.5' /dev/null");
  EXPECT_THAT(recorded, HasSubstr("\rrecording 0."));
  EXPECT_THAT(recorded, HasSubstr("lines; tap F9 to stop\x1b[K"));
  EXPECT_THAT(recorded,
              ::testing::MatchesRegex(
                  ".*\r\x1b\\[Ktavilo: saved status.txt: [0-9]+ lines, [0-9.]+ s recorded\r?\n?"));
  WriteBytes("slow.txt", "MOVE:300:300\r\nPAUSE:290\r\nMOVE:310:300\r\n");
  const std::string played =
      Shell(std::string("script -qec '") + TAVILO_BINARY + " play slow.txt' /dev/null");
  EXPECT_THAT(played, HasSubstr("pass 1, line 1 of 3, 0.3 s left in the pass; hold F6 to stop"));
  EXPECT_THAT(played, ::testing::EndsWith("\r\x1b[Ktavilo: played slow.txt: 3 lines, 1 pass\r"));
}

}  // namespace
}  // namespace tavilo
