// A recording made in a real dialog (zenity, under the openbox window
// manager) played back into that dialog wherever and whenever it opens next.
// The dialog asks a question; its exit status says which button the
// playback's click pressed: 0 for "Yes", 1 for "No", still open for none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/desktop_driver.h"
#include "support/tavilo_process.h"
#include "support/temp_folder.h"
#include "support/xvfb_server.h"

// Last: Xlib's macros (None, Status) would rename what the headers above use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tavilo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The dialog's title holds keywords that lines are searched for: a playback
// that read the WINDOW line by them would move, wait a minute or click.
const std::string kTitle = "Keep LCLICK:5:5 MOVE:9:9 PAUSE:60000?";

// A zenity question, where the window manager places it, or with its
// client area moved to x, y.
class Dialog {
 public:
  explicit Dialog(const std::string& title, const std::string& kind = "--question") {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execlp("zenity", "zenity", kind.c_str(), ("--title=" + title).c_str(), "--text=Keep it?",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    EXPECT_TRUE(WaitFor([&] { return !Window(title).empty(); }, 15000)) << title;
    id_ = Window(title);
    Place();
  }
  // Moved near x, y (the manager keeps its frame around it).
  Dialog(const std::string& title, int x, int y, const std::string& kind = "--question")
      : Dialog(title, kind) {
    const int first_x = x_;
    const int first_y = y_;
    Shell("xdotool windowmove " + id_ + " " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_TRUE(WaitFor(
        [&] {
          Place();
          return x_ != first_x || y_ != first_y;
        },
        3000));
    Pause(300);
  }
  ~Dialog() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // Its exit status once closed; -1 if it is still open after `milliseconds`.
  int Result(int milliseconds = 3000) {
    const int status = WaitForExit(pid_, milliseconds);
    pid_ = -1;
    return status;
  }
  int Size(const std::string& label) const {
    const std::string info = Shell("xwininfo -id " + id_);
    const size_t at = info.find(label);
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + label.size()));
  }
  void Place() {
    const std::string info = Shell("xwininfo -id " + id_);
    const auto number = [&info](const std::string& label) {
      const size_t at = info.find(label);
      return at == std::string::npos ? -1 : std::stoi(info.substr(at + label.size()));
    };
    x_ = number("Absolute upper-left X:");
    y_ = number("Absolute upper-left Y:");
  }
  int X() const { return x_; }
  int Y() const { return y_; }
  const std::string& Id() const { return id_; }
  bool Holds(int x, int y) const {
    return x >= x_ && y >= y_ && x < x_ + Size("Width:") && y < y_ + Size("Height:");
  }
  // "Yes": the rightmost button, at the bottom.
  int YesX() const { return x_ + Size("Width:") - 30; }
  int YesY() const { return y_ + Size("Height:") - 12; }

 private:
  // The title as a pattern that matches itself (xdotool takes a regular
  // expression).
  static std::string Window(const std::string& title) {
    std::string pattern;
    for (const char c : title) {
      if (std::string("?()[]{}.*+^$|\\").find(c) != std::string::npos) pattern += '\\';
      pattern += c;
    }
    return Shell("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null | head -1");
  }
  pid_t pid_ = -1;
  std::string id_;
  int x_ = -1;
  int y_ = -1;
};

// Records `file` with --windows while "Yes" of `dialog` is clicked, ended by
// F9; record's exit status. The click pressed Yes.
int RecordYes(Dialog& dialog, const std::string& file) {
  Shell("xdotool mousemove 20 20");
  const pid_t pid = StartTavilo({"record", "--windows", file});
  Pause(500);
  Shell("xdotool mousemove " + std::to_string(dialog.YesX()) + " " + std::to_string(dialog.YesY()));
  Pause(200);
  HoldButton(1);
  Pause(300);
  Shell("xdotool keydown F9; sleep 0.1; xdotool keyup F9");
  const int status = WaitForExit(pid, 5000);
  EXPECT_EQ(dialog.Result(), 0) << "the recording's click pressed Yes";
  return status;
}

class WindowFollowingTest : public ::testing::Test {
 protected:
  // Recorded once: "Yes" clicked in the dialog where the manager put it.
  static void SetUpTestSuite() {
    recording_ = new std::string;
    TempFolder folder;
    Dialog dialog(kTitle);
    x_ = dialog.X();
    y_ = dialog.Y();
    yes_x_ = dialog.YesX();
    yes_y_ = dialog.YesY();
    EXPECT_EQ(RecordYes(dialog, "dialog.txt"), 0);
    *recording_ = ReadBytes("dialog.txt");
  }
  static void TearDownTestSuite() { delete recording_; }
  void SetUp() override {
    WriteBytes("dialog.txt", *recording_);
    Shell("xdotool mousemove 20 20");
  }

  static std::string* recording_;
  // Where the dialog was recorded.
  static int x_;
  static int y_;
  static int yes_x_;
  static int yes_y_;
  TempFolder folder;
};
std::string* WindowFollowingTest::recording_ = nullptr;
int WindowFollowingTest::x_ = 0;
int WindowFollowingTest::y_ = 0;
int WindowFollowingTest::yes_x_ = 0;
int WindowFollowingTest::yes_y_ = 0;

TEST_F(WindowFollowingTest, TheRecordingNamesTheDialogBeforeItsClick) {
  EXPECT_THAT(*recording_,
              HasSubstr("WINDOW:" + std::to_string(x_) + ":" + std::to_string(y_) + ":"));
  EXPECT_THAT(*recording_, HasSubstr(":Zenity:" + kTitle + "\r\nPAUSE:"));
  EXPECT_THAT(*recording_, HasSubstr("LCLICK:" + std::to_string(yes_x_) + ":" +
                                     std::to_string(yes_y_) + "\r\n"));
  // Its title's keywords are no lines of their own.
  const std::string info = Tavilo("info dialog.txt");
  EXPECT_THAT(info, HasSubstr("  LCLICK: 1\n"));
  EXPECT_THAT(info, HasSubstr("  WINDOW: 1\n"));
  EXPECT_THAT(info, HasSubstr("windows: 1\n  \"" + kTitle + "\" (Zenity): "));
}

TEST_F(WindowFollowingTest, TheDialogOpenedElsewhereGetsTheClick) {
  Dialog dialog(kTitle, 420, 260);
  EXPECT_THAT(Tavilo("play dialog.txt"), HasSubstr(" lines, 1 pass\nexit=0"));
  EXPECT_EQ(dialog.Result(), 0);
}

TEST_F(WindowFollowingTest, PlacesAsRecordedMissTheMovedDialog) {
  Dialog dialog(kTitle, 420, 260);
  EXPECT_THAT(Tavilo("play dialog.txt --ignore-windows"), HasSubstr("exit=0"));
  EXPECT_EQ(dialog.Result(500), -1) << "nothing pressed its buttons";
}

TEST_F(WindowFollowingTest, APlaybackWaitsForTheDialogToOpen) {
  const pid_t pid = StartTavilo({"play", "dialog.txt"});
  Pause(3000);
  Dialog dialog(kTitle);
  EXPECT_EQ(WaitForExit(pid, 10000), 0);
  EXPECT_EQ(dialog.Result(), 0);
}

TEST_F(WindowFollowingTest, ACoveredDialogIsBroughtUpBeforeItsClick) {
  Dialog dialog(kTitle, 300, 200);
  Dialog cover("Cover", 300, 200, "--info");
  ASSERT_TRUE(cover.Holds(dialog.YesX(), dialog.YesY())) << "the cover hides Yes";
  EXPECT_THAT(Tavilo("play dialog.txt"), HasSubstr("exit=0"));
  EXPECT_EQ(dialog.Result(), 0);
  EXPECT_EQ(cover.Result(300), -1) << "the cover took no click";
}

// A dialog minimised, or left on another workspace, is brought back and
// gets its click where it comes back.
TEST_F(WindowFollowingTest, AMinimisedOrFarDialogIsBroughtBack) {
  for (const std::string& hide :
       {std::string("xdotool windowminimize "), std::string("xdotool set_desktop_for_window ")}) {
    SCOPED_TRACE(hide);
    Dialog dialog(kTitle, 420, 260);
    Shell(hide + dialog.Id() + (hide.find("desktop") != std::string::npos ? " 1" : ""));
    ASSERT_TRUE(WaitFor(
        [&] {
          return Shell("xwininfo -id " + dialog.Id()).find("IsViewable") == std::string::npos;
        },
        3000))
        << "hidden";
    EXPECT_THAT(Tavilo("play dialog.txt --window-timeout 5"), HasSubstr("exit=0"));
    EXPECT_EQ(dialog.Result(), 0);
    Shell("xdotool set_desktop 0");
  }
}

// The dialog moved during a pause before the click: the click follows it.
TEST_F(WindowFollowingTest, ADialogMovedMidRunStillGetsItsClick) {
  std::string window_line;
  for (const std::string& line : Lines(*recording_)) {
    if (line.rfind("WINDOW:", 0) == 0) window_line = line;
  }
  WriteBytes("moved.txt", window_line + "\r\nPAUSE:1500\r\nLCLICK:" + std::to_string(yes_x_) + ":" +
                              std::to_string(yes_y_) + "\r\n");
  Dialog dialog(kTitle, 300, 200);
  const pid_t pid = StartTavilo({"play", "moved.txt"});
  Pause(600);
  Shell("xdotool windowmove " + dialog.Id() + " 520 330");
  EXPECT_EQ(WaitForExit(pid, 5000), 0);
  EXPECT_EQ(dialog.Result(), 0);
}

TEST_F(WindowFollowingTest, ARetitledDialogIsTheOnlyOneOfItsClass) {
  Dialog dialog("Keep the other file?", 500, 120);
  EXPECT_THAT(Tavilo("play dialog.txt"), HasSubstr("exit=0"));
  EXPECT_EQ(dialog.Result(), 0);
}

TEST_F(WindowFollowingTest, NoDialogWithinTheTimeoutStopsAtItsLine) {
  const std::vector<std::string> lines = Lines(*recording_);
  int window_line = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("WINDOW:", 0) == 0) window_line = static_cast<int>(i) + 1;
  }
  EXPECT_EQ(Tavilo("play dialog.txt --window-timeout 1"),
            "tavilo: dialog.txt:" + std::to_string(window_line) + ": no window \"" + kTitle +
                "\" (Zenity) appeared within 1 s.\nexit=1");
}

TEST_F(WindowFollowingTest, F6EndsTheWaitAtOnce) {
  const pid_t pid = StartTavilo({"play", "dialog.txt", "--window-timeout", "60"});
  Pause(800);
  Shell("xdotool keydown F6; sleep 0.1; xdotool keyup F6");
  EXPECT_EQ(WaitForExit(pid, 1500), 0);
}

// A program names its window as it likes. This one gives a title with a
// byte that is no UTF-8, a NUL, a terminal escape and more than 4 KiB of
// two-byte characters (X hands over 4 KiB, cut inside one), and a class
// that holds a line break and a line of its own.
void NameHostilely(const std::string& id) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const auto window = static_cast<::Window>(std::stoul(id));
  std::string title("caf\xe9 bad\0\x1b[2J", 13);
  for (int i = 0; i < 2500; ++i) title += "\xc3\xa9";
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  const std::string both("zenity\0x\r\nKEYDOWN:Super_L\0", 26);
  XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(both.data()),
                  static_cast<int>(both.size()));
  XCloseDisplay(display);
}

TEST(HostileWindowNamesTest, ARecordingOfTheirWindowLoadsPlaysAndStaysPrivate) {
  TempFolder folder;
  Dialog dialog("Hostile", 200, 150);
  NameHostilely(dialog.Id());
  Pause(200);
  ASSERT_EQ(RecordYes(dialog, "hostile.txt"), 0);

  const std::string recording = ReadBytes("hostile.txt");
  const std::vector<std::string> lines = Lines(recording);
  std::string window_line;
  for (const std::string& line : lines) {
    EXPECT_NE(line.rfind("KEYDOWN", 0), 0u) << "no line of the class's own";
    if (line.rfind("WINDOW:", 0) == 0) window_line = line;
  }
  EXPECT_EQ(recording.find('\0'), std::string::npos);
  EXPECT_EQ(recording.find('\x1b'), std::string::npos);
  const std::string names = ":xKEYDOWN_Super_L:caf\xef\xbf\xbd bad[2J\xc3\xa9";
  size_t at = 0;  // the colon before the class: the fifth
  for (int colon = 0; colon < 5 && at != std::string::npos; ++colon) {
    at = window_line.find(':', at + (colon > 0));
  }
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(window_line.substr(at, names.size()), names);
  EXPECT_LE(window_line.size(), 4200u) << "the title is cut";
  EXPECT_EQ(window_line.substr(window_line.size() - 2), "\xc3\xa9") << "between characters";
  struct stat status {};
  ASSERT_EQ(::stat("hostile.txt", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "titles name documents: the owner's only";

  const std::string info = Tavilo("info hostile.txt");
  EXPECT_THAT(info, HasSubstr("lines: " + std::to_string(lines.size()) + "\n"));
  EXPECT_THAT(info, HasSubstr("exit=0"));
  // The window, named as before, is found by its cleaned name.
  Dialog again("Hostile", 420, 260);
  NameHostilely(again.Id());
  Pause(200);
  EXPECT_THAT(Tavilo("play hostile.txt --window-timeout 3"), HasSubstr("exit=0"));
  EXPECT_EQ(again.Result(), 0);
}

}  // namespace
}  // namespace tavilo

// One Xvfb with a window manager for the whole program, as on a desktop.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavilo::XvfbServer server;
  ::setenv("DISPLAY", server.DisplayName().c_str(), 1);
  const int window_manager = tavilo::StartProgram("/usr/bin/openbox");
  tavilo::WaitFor([] {
    return tavilo::Shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
           std::string::npos;
  });
  tavilo::Pause(500);
  const int result = RUN_ALL_TESTS();
  tavilo::StopProgram(window_manager);
  return result;
}
