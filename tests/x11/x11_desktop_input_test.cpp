#include "input/x11/x11_desktop_input.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/tavilo_error.h"
#include "script/event_lines.h"
#include "support/desktop_driver.h"
#include "support/silent_socket.h"
#include "support/x11_test_environment.h"
#include "support/x_input_listener.h"

// Last: Xlib defines names that clash with GoogleTest's.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tavilo {
namespace {

class X11DesktopInputTest : public ::testing::Test {
 protected:
  // The backend only flushes what it injects; a round trip on its connection
  // makes sure the server has handled it before another client looks.
  void WaitForServer() { input.Sync(); }
  // The key-state value once everything the user did has reached the
  // backend: of a button's row, or of a key by its name.
  int16_t ButtonValue(int button) {
    WaitForServer();
    return KeyStateValue(input.ButtonState(button));
  }
  int16_t KeyState(const char* name) {
    WaitForServer();
    return KeyStateValue(input.KeyState(*FindKeyName(name)));
  }

  X11DesktopInput input;
  XTestUser user{X11TestEnvironment::DisplayName()};
};

// The position is asked for again only after the pointer moved, or when the
// last answer is old: a warp by another client makes no raw motion.
TEST_F(X11DesktopInputTest, ReadsThePointerWhereTheUserPutIt) {
  const auto position = [this] {
    CursorPoint point{-1, -1};
    EXPECT_TRUE(input.GetCursorPos(point));
    return std::to_string(point.x) + ":" + std::to_string(point.y);
  };
  user.MoveTo(123, 456);
  EXPECT_EQ(position(), "123:456");
  EXPECT_EQ(position(), "123:456");
  user.MoveTo(124, 456);
  WaitForServer();
  EXPECT_EQ(position(), "124:456");
  user.WarpTo(700, 500);
  WaitForServer();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (position() != "700:500" && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(position(), "700:500");
}

// Playing stops following motion; the next read of the pointer asks for it
// and follows motion again, so no move is missed either way.
TEST_F(X11DesktopInputTest, ReadsThePointerAgainAfterPlayingMoves) {
  const auto position = [this] {
    CursorPoint point{-1, -1};
    EXPECT_TRUE(input.GetCursorPos(point));
    return std::to_string(point.x) + ":" + std::to_string(point.y);
  };
  EXPECT_EQ(position(), position());
  input.SetCursorPos(10, 20);
  WaitForServer();
  EXPECT_EQ(position(), "10:20");
  input.SetCursorPos(30, 40);
  input.Settle();  // as a run ends: the moves it held back go out
  user.MoveTo(200, 300);
  WaitForServer();
  EXPECT_EQ(position(), "200:300");
  user.MoveTo(201, 300);
  WaitForServer();
  EXPECT_EQ(position(), "201:300");
}

TEST_F(X11DesktopInputTest, EveryPressIsCountedEvenBetweenTwoReads) {
  const int buttons[] = {1, 2, 3};
  const int rows[] = {kLeftButton, kMiddleButton, kRightButton};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(rows[k]);
    const int16_t start = ButtonValue(rows[k]);
    const uint32_t presses = input.ButtonState(rows[k]).presses;
    ASSERT_TRUE(start == 0 || start == 1) << start;
    user.Click(buttons[k]);
    EXPECT_EQ(ButtonValue(rows[k]), start ^ 1);
    user.Click(buttons[k]);
    user.Click(buttons[k]);
    EXPECT_EQ(ButtonValue(rows[k]), start ^ 1) << "two clicks flip it twice";
    EXPECT_EQ(input.ButtonState(rows[k]).presses, presses + 3);
    user.Button(buttons[k], true);
    EXPECT_EQ(ButtonValue(rows[k]), static_cast<int16_t>(-128 | start)) << "held";
    EXPECT_EQ(ButtonValue(rows[k]), static_cast<int16_t>(-128 | start)) << "still held";
    user.Button(buttons[k], false);
    EXPECT_EQ(ButtonValue(rows[k]), start);
  }
}

TEST_F(X11DesktopInputTest, HeldStopKeysReadNegative) {
  for (const char* name : {"F9", "F6"}) {
    SCOPED_TRACE(name);
    EXPECT_GE(KeyState(name), 0);
    user.Key(name, true);
    EXPECT_LT(KeyState(name), 0);
    user.Key(name, false);
    EXPECT_GE(KeyState(name), 0);
  }
}

// As in the gap of cycle play: a click is injected, the backend sleeps, the
// user presses F6 meanwhile and holds it. The first read after the sleep,
// with no wait for the server, must see it.
TEST_F(X11DesktopInputTest, AKeyPressedDuringASleepIsSeenByTheNextRead) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    input.SetCursorPos(700, 700);
    input.InjectButton(kLeftButton, true);
    input.InjectButton(kLeftButton, false);
    ASSERT_FALSE(input.KeyState(PlaybackStopKey()).held);
    std::thread presser([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      XTestUser other{X11TestEnvironment::DisplayName()};
      other.Key("F6", true);
      other.Sync();
    });
    input.Sleep(300);
    presser.join();
    EXPECT_TRUE(input.KeyState(PlaybackStopKey()).held);
    user.Key("F6", false);
    EXPECT_GE(KeyState("F6"), 0);
  }
}

TEST_F(X11DesktopInputTest, SetCursorPosMovesTheRealPointerVisibly) {
  XInputListener listener(X11TestEnvironment::DisplayName());
  input.SetCursorPos(300, 400);
  WaitForServer();
  const auto events = listener.Collect();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, XInputListener::Event::Motion);
  EXPECT_EQ(events.back().x, 300);
  EXPECT_EQ(events.back().y, 400);
  CursorPoint point;
  input.GetCursorPos(point);
  EXPECT_EQ(point.x, 300);
  EXPECT_EQ(point.y, 400);
}

// A distance moves the real pointer by it from where it is, unaccelerated,
// a long one in 16-bit parts; the screen's edge holds the pointer.
TEST_F(X11DesktopInputTest, MoveByMovesThePointerByTheDistance) {
  input.SetCursorPos(300, 400);
  ASSERT_TRUE(input.MoveBy(25, -40));
  WaitForServer();
  CursorPoint point;
  input.GetCursorPos(point);
  EXPECT_EQ(point.x, 325);
  EXPECT_EQ(point.y, 360);
  ASSERT_TRUE(input.MoveBy(-7, 3));
  WaitForServer();
  input.GetCursorPos(point);
  EXPECT_EQ(point.x, 318);
  EXPECT_EQ(point.y, 363);
  // 40,000 to the right is more than XTest's 16 bits hold: the pointer
  // ends at the right edge, not wrapped to the left.
  ASSERT_TRUE(input.MoveBy(40000, 0));
  WaitForServer();
  input.GetCursorPos(point);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(input.GetScreenSize(width, height));
  EXPECT_EQ(point.x, width - 1);
}

// The mouse's own motion is added up from raw motion while followed: a
// relative move by another client counts by its distance, a warp (as a game
// re-centring the pointer) not at all, and only what came after following
// began.
TEST_F(X11DesktopInputTest, TheMousesOwnMotionIsAddedUp) {
  InputMotion* motion = input.Motion();
  ASSERT_NE(motion, nullptr);
  input.SetCursorPos(400, 400);
  WaitForServer();
  user.MoveBy(5, 5);
  motion->FollowMotion();
  user.MoveBy(12, -7);
  user.MoveBy(-3, 20);
  user.WarpTo(640, 480);
  user.MoveBy(1, 1);
  WaitForServer();
  TakenMotion taken = motion->TakeMotion();
  EXPECT_EQ(taken.dx, 10);
  EXPECT_EQ(taken.dy, 14);
  EXPECT_FALSE(taken.places) << "XTest's relative motion is distances";
  taken = motion->TakeMotion();
  EXPECT_EQ(taken.dx, 0) << "taken once";
  EXPECT_EQ(taken.dy, 0);
}

// A mouse pulled out between its motion and the tick that takes it ends no
// recording (the server no longer knows the device the motion names), and
// its motion counts.
TEST_F(X11DesktopInputTest, AMouseUnpluggedMidRecordingEndsNothing) {
  InputMotion* motion = input.Motion();
  ASSERT_NE(motion, nullptr);
  motion->FollowMotion();
  {
    PluggedMouse mouse(X11TestEnvironment::DisplayName());
    mouse.MoveBy(7, -5);
    mouse.Unplug();
  }
  WaitForServer();
  const TakenMotion taken = motion->TakeMotion();
  EXPECT_EQ(taken.dx, 7);
  EXPECT_EQ(taken.dy, -5);
  user.MoveBy(2, 3);
  WaitForServer();
  EXPECT_EQ(motion->TakeMotion().dx, 2) << "the recording goes on";
}

TEST_F(X11DesktopInputTest, ButtonTransitionsReachOtherClients) {
  input.SetCursorPos(20, 30);
  WaitForServer();
  XInputListener listener(X11TestEnvironment::DisplayName());
  const struct {
    int row;
    int button;
  } cases[] = {{kLeftButton, 1}, {kMiddleButton, 2}, {kRightButton, 3}};
  for (const auto& c : cases) {
    input.InjectButton(c.row, true);
    input.InjectButton(c.row, false);
    WaitForServer();
    const auto events = listener.Collect();
    ASSERT_EQ(events.size(), 2u) << "button " << c.button;
    EXPECT_EQ(events[0].kind, XInputListener::Event::Press);
    EXPECT_EQ(events[1].kind, XInputListener::Event::Release);
    EXPECT_EQ(events[0].button, c.button);
    EXPECT_EQ(events[1].button, c.button);
    EXPECT_EQ(events[0].x, 20);
    EXPECT_EQ(events[0].y, 30);
  }
}

// Keys, wheel notches and side buttons come in the order they happened, a
// key by the keysym of its first level, a letter in lower case.
TEST_F(X11DesktopInputTest, FollowsKeysWheelsAndSideButtonsInOrder) {
  input.FollowEvents(true, true);
  user.Key("Shift_L", true);
  user.Key("a", true);
  user.Key("Shift_L", false);
  user.Key("a", false);
  user.Click(5);
  user.Click(6);
  user.Button(8, true);
  user.Key("Return", true);
  user.Button(8, false);
  user.Key("Return", false);
  WaitForServer();
  std::vector<InputEvent> events;
  input.TakeEvents(events);
  std::vector<std::string> seen;
  for (const InputEvent& event : events) {
    switch (event.kind) {
      case InputEvent::Kind::KeyDown:
        seen.push_back("down " + event.key);
        break;
      case InputEvent::Kind::KeyUp:
        seen.push_back("up " + event.key);
        break;
      case InputEvent::Kind::Wheel:
        seen.push_back("wheel " + std::to_string(event.notches));
        break;
      case InputEvent::Kind::HorizontalWheel:
        seen.push_back("hwheel " + std::to_string(event.notches));
        break;
      case InputEvent::Kind::ButtonDown:
        seen.push_back(std::string("press ") + kMouseButtons[event.button].click);
        break;
      case InputEvent::Kind::ButtonUp:
        seen.push_back(std::string("release ") + kMouseButtons[event.button].click);
        break;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"down Shift_L", "down a", "up Shift_L", "up a",
                                            "wheel 1", "hwheel -1", "press X1CLICK", "down Return",
                                            "release X1CLICK", "up Return"}));
  input.FollowEvents(false, false);
}

// A key is pressed by a keycode whose first level is its symbol; a symbol
// the keyboard has only shifted, or not at all, is typed on a spare keycode
// lent for as long as the key is held. Wheels turn by buttons 4 to 7.
TEST_F(X11DesktopInputTest, PlaysKeysAsNamedAndTurnsTheWheels) {
  XInputListener listener(X11TestEnvironment::DisplayName(), true);
  Display* display = XOpenDisplay(X11TestEnvironment::DisplayName().c_str());
  ASSERT_NE(display, nullptr);
  const auto first_level = [display](int keycode) {
    int per_code = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &per_code);
    const KeySym keysym = map == nullptr ? NoSymbol : map[0];
    if (map != nullptr) XFree(map);
    return keysym;
  };
  const auto pressed = [&listener] {
    for (const auto& event : listener.Collect()) {
      if (event.kind == XInputListener::Event::KeyDown) return event.button;
    }
    return 0;
  };
  for (const char* name : {"a", "A", "Return", "exclam", "egrave"}) {
    SCOPED_TRACE(name);
    listener.Collect();
    ASSERT_TRUE(input.KeyEvent(name, true));
    WaitForServer();
    const int keycode = pressed();
    ASSERT_NE(keycode, 0);
    EXPECT_EQ(first_level(keycode), XStringToKeysym(std::string(name) == "A" ? "a" : name));
    ASSERT_TRUE(input.KeyEvent(name, false));
    WaitForServer();
  }
  EXPECT_EQ(first_level(XKeysymToKeycode(display, XStringToKeysym("1"))), XK_1)
      << "the shifted key is not changed";
  EXPECT_EQ(XKeysymToKeycode(display, XStringToKeysym("egrave")), 0)
      << "the lent keycode is empty again";
  EXPECT_FALSE(input.KeyEvent("no_such_key", true));
  XCloseDisplay(display);

  listener.Collect();
  input.Wheel(false, 2);
  input.Wheel(true, -1);
  WaitForServer();
  std::vector<int> buttons;
  for (const auto& event : listener.Collect()) {
    if (event.kind == XInputListener::Event::Press) buttons.push_back(event.button);
  }
  EXPECT_EQ(buttons, (std::vector<int>{5, 5, 6}));
}

// The screen may shrink while Tavilo runs (xrandr): its size is the size
// it has now, a part past its new edge cannot be read, and the program goes
// on.
TEST_F(X11DesktopInputTest, AScreenThatShrankIsReadAsItIsNow) {
  int32_t width = 0, height = 0;
  ASSERT_TRUE(input.GetScreenSize(width, height));
  ASSERT_GT(width, 700);
  const std::string xrandr = "DISPLAY=" + X11TestEnvironment::DisplayName() + " xrandr --fb ";
  Shell(xrandr + "640x480");
  int32_t now_width = 0, now_height = 0;
  input.GetScreenSize(now_width, now_height);
  EXPECT_EQ(now_width, 640);
  EXPECT_EQ(now_height, 480);
  RgbImage pixels;
  ASSERT_NE(input.Screen(), nullptr);
  EXPECT_FALSE(input.Screen()->Read(width - 40, height - 40, 32, 32, pixels));
  EXPECT_TRUE(input.Screen()->Read(600, 440, 32, 32, pixels));
  Shell(xrandr + std::to_string(width) + "x" + std::to_string(height));
}

// A button that is none of Tavilo's is not pressed at all.
TEST_F(X11DesktopInputTest, NoButtonPastTheTableIsPressed) {
  XInputListener listener(X11TestEnvironment::DisplayName());
  for (const int button : {-1, static_cast<int>(kMouseButtonCount), 1000}) {
    input.InjectButton(button, true);
    input.InjectButton(button, false);
  }
  WaitForServer();
  EXPECT_TRUE(listener.Collect().empty());
}

// A server that takes the connection and says nothing is given up after
// 5 s, or at once when a signal comes, with a clear error.
TEST(X11DesktopInputStartTest, ASilentServerIsAClearError) {
  // A display number of this process's own: the sanitized build runs the
  // same test beside it.
  int free_number = 5000 + static_cast<int>(::getpid() % 20000);
  while (::access(("/tmp/.X11-unix/X" + std::to_string(free_number)).c_str(), F_OK) == 0) {
    ++free_number;
  }
  const std::string number = std::to_string(free_number);
  ::mkdir("/tmp/.X11-unix", 01777);
  SilentSocket silent("/tmp/.X11-unix/X" + number);
  ASSERT_TRUE(silent.Listening());
  const auto started = std::chrono::steady_clock::now();
  try {
    X11DesktopInput input((":" + number).c_str());
    FAIL() << "opened a server that never answered";
  } catch (const TaviloError& error) {
    EXPECT_EQ(error.what(), "the X11 display \":" + number + "\" did not answer within 5 s");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));

  struct sigaction action = {};
  action.sa_handler = [](int) {};
  ::sigaction(SIGUSR2, &action, nullptr);
  const pthread_t waiting = ::pthread_self();
  std::thread signaller([waiting] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::pthread_kill(waiting, SIGUSR2);
  });
  try {
    X11DesktopInput input((":" + number).c_str());
    ADD_FAILURE() << "opened a server that never answered";
  } catch (const TaviloError& error) {
    EXPECT_EQ(error.what(), "the wait for the X11 display \":" + number + "\" was interrupted");
  }
  signaller.join();
  ::signal(SIGUSR2, SIG_DFL);
}

TEST(X11DesktopInputStartTest, NoDisplayIsAClearError) {
  try {
    X11DesktopInput input(":4711");
    FAIL() << "opened a display that does not exist";
  } catch (const TaviloError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot open the X11 display \":4711\""),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace tavilo
