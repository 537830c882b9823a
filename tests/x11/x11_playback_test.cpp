#include <gtest/gtest.h>

#include "host/fake/fake_window_host.h"
#include "input/x11/x11_desktop_input.h"
#include "player/player.h"
#include "support/x11_test_environment.h"
#include "support/x_input_listener.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

using Event = XInputListener::Event;

TEST(X11PlaybackTest, ReplaysMovesAndClicksOnTheRealServer) {
  X11DesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  window.List()->Assign({"MOVE:10:20", "PAUSE:40", "LCLICK:110:120", "PAUSE:0", "MCLICK:210:220",
                         "PAUSE:90", "RCLICK:310:320", "MOVE:400:410"});
  XInputListener listener(X11TestEnvironment::DisplayName());

  window.StartPlayback();
  input.Sync();  // the server has handled all injected input

  std::vector<Event> buttons;
  const Event* last_motion = nullptr;
  const auto events = listener.Collect();
  for (const Event& event : events) {
    if (event.kind == Event::Motion) {
      last_motion = &event;
    } else {
      buttons.push_back(event);
    }
  }
  ASSERT_NE(last_motion, nullptr);
  EXPECT_EQ(last_motion->x, 400);
  EXPECT_EQ(last_motion->y, 410);

  const struct {
    Event::Kind kind;
    int button, x, y;
  } expected[] = {{Event::Press, 1, 110, 120}, {Event::Release, 1, 110, 120},
                  {Event::Press, 2, 210, 220}, {Event::Release, 2, 210, 220},
                  {Event::Press, 3, 310, 320}, {Event::Release, 3, 310, 320}};
  ASSERT_EQ(buttons.size(), std::size(expected));
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i].kind, expected[i].kind);
    EXPECT_EQ(buttons[i].button, expected[i].button);
    EXPECT_EQ(buttons[i].x, expected[i].x);
    EXPECT_EQ(buttons[i].y, expected[i].y);
  }
  // The pause lines p hold each event back from the first move by at least
  // the sum of their p + 10 ms (sleeps keep to a schedule, so a single pause
  // may be shorter by the time the lines before it took; server times are
  // whole milliseconds).
  EXPECT_GE(buttons[0].time - events.front().time, 50u - 1);
  EXPECT_GE(buttons[2].time - events.front().time, 60u - 1);
  EXPECT_GE(buttons[4].time - events.front().time, 160u - 1);
  EXPECT_EQ(host.playback_log.size(), 8u);
}

}  // namespace
}  // namespace tavilo
