// tavilo bind as a user runs it: keys pressed by an XTest injector (xdotool)
// play their recordings, never reach the focused window, and are given back
// when it ends.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/desktop_driver.h"
#include "support/tavilo_process.h"
#include "support/temp_folder.h"
#include "support/x11_test_environment.h"
#include "support/x_input_listener.h"
#include "support/xvfb_server.h"

// After gtest, whose names X11's macros (None) would take.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Event = XInputListener::Event;

// A focused window of another program that notes the keys it is given, and
// a client that tries to grab keys as bind does.
class OtherProgram {
 public:
  OtherProgram() {
    display_ = XOpenDisplay(X11TestEnvironment::DisplayName().c_str());
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(display_, window_, KeyPressMask);
    XMapWindow(display_, window_);
    XSync(display_, False);
    Pause(100);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  ~OtherProgram() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  // The keycodes of the key presses it was given since the last call.
  std::vector<unsigned> KeysGiven() {
    std::vector<unsigned> keys;
    for (const XKeyEvent& press : PressesGiven()) keys.push_back(press.keycode);
    return keys;
  }
  std::vector<XKeyEvent> PressesGiven() {
    XSync(display_, False);
    std::vector<XKeyEvent> presses;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == KeyPress) presses.push_back(event.xkey);
    }
    return presses;
  }
  unsigned Keycode(KeySym keysym) { return XKeysymToKeycode(display_, keysym); }
  // Grabs `keysym` on the root window as bind does; false when another
  // client holds it.
  bool Grab(KeySym keysym) {
    refused_ = false;
    const auto previous = XSetErrorHandler(Refused);
    XGrabKey(display_, Keycode(keysym), 0, DefaultRootWindow(display_), False, GrabModeAsync,
             GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return !refused_;
  }
  void Ungrab(KeySym keysym) {
    XUngrabKey(display_, Keycode(keysym), 0, DefaultRootWindow(display_));
    XSync(display_, False);
  }

 private:
  static int Refused(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) refused_ = true;
    return 0;
  }
  static bool refused_;
  Display* display_;
  Window window_;
};
bool OtherProgram::refused_ = false;

// tavilo bind in the background, its stderr in a file.
class Binding {
 public:
  explicit Binding(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {TAVILO_BINARY, "bind"});
    ::unlink("bind.log");  // a binding before may have left its "bound"
    pid_ = ::fork();
    if (pid_ == 0) {
      const int output = ::open("bind.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(output, STDERR_FILENO);
      std::vector<char*> argv;
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      ::execv(TAVILO_BINARY, argv.data());
      ::_exit(127);
    }
    WaitFor([] { return ReadBytes("bind.log").find("bound ") != std::string::npos; });
  }
  ~Binding() {
    if (pid_ > 0) Interrupt();
  }
  // Ctrl+C; its exit status.
  int Interrupt() {
    ::kill(pid_, SIGINT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Output() { return ReadBytes("bind.log"); }
  // The processor time it has used, in clock ticks (user and system).
  long CpuTicks() const {
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid_) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(") ") + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) ticks += std::stol(field);
    }
    return ticks;
  }

 private:
  pid_t pid_ = -1;
};

std::vector<std::string> Presses(const std::vector<Event>& events) {
  std::vector<std::string> seen;
  for (const Event& event : events) {
    if (event.kind != Event::Press) continue;
    seen.push_back(std::to_string(event.x) + ":" + std::to_string(event.y));
  }
  return seen;
}

class BindTest : public ::testing::Test {
 protected:
  TempFolder folder;
  OtherProgram other;
  XInputListener listener{X11TestEnvironment::DisplayName()};
};

TEST_F(BindTest, ABoundKeyPlaysItsFileAndReachesNoWindow) {
  Shell("xdotool key F7");
  EXPECT_THAT(other.KeysGiven(), ElementsAre(other.Keycode(XK_F7))) << "unbound, F7 reaches it";
  WriteBytes("click.txt", "MOVE:300:300\r\nPAUSE:20\r\nLCLICK:300:300\r\nPAUSE:50\r\n");
  WriteBytes("other.txt", "LCLICK:310:320\r\nPAUSE:50\r\n");
  Binding binding({"F7=click.txt", "ctrl+shift+F8=other.txt"});
  listener.Collect();
  Shell("xdotool key F7");
  ASSERT_TRUE(
      WaitFor([] { return Binding::Output().find("played click.txt") != std::string::npos; }));
  // Held as a person holds them (xdotool's key ctrl+shift+F8 lets them go
  // before F8). Ctrl+Alt with an F key is the X server's own: it switches
  // consoles and reaches no program.
  Shell("xdotool keydown ctrl keydown shift key F8 keyup shift keyup ctrl");
  ASSERT_TRUE(
      WaitFor([] { return Binding::Output().find("played other.txt") != std::string::npos; }));
  EXPECT_THAT(Presses(listener.Collect()), ElementsAre("300:300", "310:320"));
  // The modifiers are the window's; the bound keys reached no window.
  EXPECT_THAT(other.KeysGiven(),
              ::testing::Not(::testing::AnyOf(::testing::Contains(other.Keycode(XK_F7)),
                                              ::testing::Contains(other.Keycode(XK_F8)))));
  EXPECT_EQ(binding.Interrupt(), 0);
  EXPECT_THAT(Binding::Output(), HasSubstr("tavilo: bind ended (Ctrl+C); the keys are given back"));
}

// F6, or tavilo stop from another terminal, ends the playback in progress,
// never the binding; the file is read again at each press.
TEST_F(BindTest, TheStopKeyEndsThePlaybackAndTheBindingStays) {
  // A runtime folder of the test's own: tavilo stop stops no other test's.
  Shell("mkdir -m 700 run");
  ::setenv("XDG_RUNTIME_DIR", (std::filesystem::current_path() / "run").c_str(), 1);
  WriteBytes("long.txt", "MOVE:200:200\r\nPAUSE:8000\r\nLCLICK:210:200\r\n");
  Binding binding({"F7=long.txt"});
  listener.Collect();
  Shell("xdotool key F7");
  Pause(700);
  Shell("xdotool keydown F6; sleep 0.1; xdotool keyup F6");
  ASSERT_TRUE(WaitFor(
      [] { return Binding::Output().find("stopped at line 2 of 3 (F6)") != std::string::npos; },
      2000));
  Shell("xdotool key F7");
  Pause(700);
  EXPECT_EQ(Shell("(" + std::string(TAVILO_BINARY) + " stop 2>&1)"), "tavilo: stopped 1 playback");
  ASSERT_TRUE(WaitFor(
      [] {
        return Binding::Output().find("stopped at line 2 of 3 (tavilo stop)") != std::string::npos;
      },
      2000));
  // Waiting again for its keys, it sleeps: the stop's wake-up is spent.
  const long before = binding.CpuTicks();
  Pause(2000);
  EXPECT_LE(binding.CpuTicks() - before, 10) << "ticks of processor time in 2 s";
  WriteBytes("long.txt", "LCLICK:250:260\r\nPAUSE:50\r\n");
  Shell("xdotool key F7");
  ASSERT_TRUE(
      WaitFor([] { return Binding::Output().find("played long.txt") != std::string::npos; }));
  EXPECT_THAT(Presses(listener.Collect()), ElementsAre("250:260"));
  ::unsetenv("XDG_RUNTIME_DIR");
}

// A chord still held when its key is let go plays nothing until it is let
// go too: the recording's keys never meet a held Ctrl or Shift.
TEST_F(BindTest, NothingPlaysUnderHeldModifiers) {
  WriteBytes("type.txt", "KEYDOWN:a\r\nKEYUP:a\r\n");
  Binding binding({"ctrl+shift+F8=type.txt"});
  other.PressesGiven();
  Shell("xdotool keydown ctrl keydown shift key F8");
  Pause(2500);
  EXPECT_EQ(Binding::Output().find("played type.txt"), std::string::npos) << "still held";
  Shell("xdotool keyup shift keyup ctrl");
  ASSERT_TRUE(
      WaitFor([] { return Binding::Output().find("played type.txt") != std::string::npos; }));
  std::vector<unsigned> states;
  for (const XKeyEvent& press : other.PressesGiven()) {
    if (press.keycode == other.Keycode(XK_a)) states.push_back(press.state);
  }
  EXPECT_THAT(states, ElementsAre(0u)) << "a, not Ctrl+Shift+A";
}

// The X server going away ends bind with Tavilo's words, not Xlib's.
TEST_F(BindTest, TheDisplayGoingAwayEndsBindWithItsOwnWords) {
  WriteBytes("a.txt", "MOVE:1:1\r\n");
  auto server = std::make_unique<XvfbServer>();
  std::string output;
  std::thread binding(
      [&] { output = Tavilo("bind F7=a.txt", "DISPLAY=" + server->DisplayName()); });
  Pause(800);
  server.reset();
  binding.join();
  EXPECT_THAT(output,
              ::testing::EndsWith("tavilo: the connection to the X11 display is broken\nexit=1"));
}

TEST_F(BindTest, AKeyAnotherProgramHoldsIsAClearError) {
  WriteBytes("a.txt", "MOVE:1:1\r\n");
  ASSERT_TRUE(other.Grab(XK_F8));
  EXPECT_EQ(Tavilo("bind F7=a.txt F8=a.txt"),
            "tavilo: F8 is taken by another program; nothing is bound\nexit=1");
  other.Ungrab(XK_F8);
  EXPECT_TRUE(other.Grab(XK_F7)) << "F7 was given back";
  other.Ungrab(XK_F7);
}

TEST_F(BindTest, CtrlCGivesTheKeysBack) {
  WriteBytes("a.txt", "MOVE:1:1\r\n");
  {
    Binding binding({"F9=a.txt"});
    EXPECT_FALSE(other.Grab(XK_F9)) << "bind holds it";
    EXPECT_EQ(binding.Interrupt(), 0);
  }
  EXPECT_TRUE(other.Grab(XK_F9));
  other.Ungrab(XK_F9);
}

TEST_F(BindTest, UsageErrorsAndBadFiles) {
  WriteBytes("a.txt", "MOVE:1:1\r\n");
  WriteBytes("bad.txt", "MOVE:1:1\r\nKEYDOWN:no_such_key\r\n");
  const struct {
    const char* arguments;
    const char* output;
  } cases[] = {
      {"bind", "KEY=FILE is required"},
      {"bind F7", "'F7' is not KEY=FILE"},
      {"bind hyper+F7=a.txt", "'hyper' in 'hyper+F7' is not ctrl, alt, shift or super"},
      {"bind F7=a.txt f7=a.txt", "tavilo: 'f7' is bound twice"},
      {"bind F6=a.txt", "tavilo: 'F6' is the stop key"},
      {"bind F7=a.txt --jitter 0", "'0' is not a percentage"},
      {"bind F7=-", "'F7=-': bind plays a file at every press, not the standard input"},
      {"bind ctrl+c=a.txt", "'ctrl+c' ends bind; give another key"},
      {"bind Ctrl+Shift+C=a.txt", "'Ctrl+Shift+C' ends bind"},
      {"bind ctrl+Pause=a.txt", "'ctrl+Pause' ends bind"},
      {"bind ctrl+ctrl+F7=a.txt", "'ctrl' is given twice in 'ctrl+ctrl+F7'"},
      {"bind ctrl+control+F7=a.txt", "'control' is given twice in 'ctrl+control+F7'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string output = Tavilo(c.arguments);
    EXPECT_THAT(output, HasSubstr(c.output));
    EXPECT_THAT(output, ::testing::EndsWith("exit=2"));
  }
  EXPECT_EQ(Tavilo("bind F7=bad.txt"),
            "tavilo: bad.txt:2: 'no_such_key' is not the name of a key.\nexit=1");
  EXPECT_THAT(Tavilo("bind F7=missing.txt"), ::testing::EndsWith("exit=1"));
  // What play would play with the same skips is bound.
  WriteBytes("window.txt", "WINDOW:1:2\r\nMOVE:1:1\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"F7=bad.txt", "--skip-keys"},
        {"F7=window.txt", "--ignore-windows"}}) {
    SCOPED_TRACE(arguments[0]);
    Binding binding(arguments);
    EXPECT_THAT(Binding::Output(), HasSubstr("tavilo: bound F7 plays "));
    EXPECT_EQ(binding.Interrupt(), 0);
  }
  EXPECT_THAT(Tavilo("bind F7=window.txt"), HasSubstr("is not a window"));
}

}  // namespace
}  // namespace tavilo
