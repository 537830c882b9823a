// tavilo record --relative and its playback into a window that behaves
// like a game (game_target): it holds the pointer in its middle and reads
// the mouse's own motion, so only the motion as the hand made it plays
// back into it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/command_line_fixture.h"

namespace tavilo {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// What a game window read: its sums of raw motion, the raw motion its own
// warps made, and the presses of buttons 1 to 9.
struct GameState {
  long dx = 0;
  long dy = 0;
  long warp_motion = -1;
  long presses[10] = {};
  std::string Text() const {
    std::ostringstream text;
    text << "motion " << dx << "," << dy << " presses";
    for (int button = 1; button < 10; ++button) text << " " << presses[button];
    return text.str();
  }
};

class Game {
 public:
  explicit Game(const std::string& state_file) : state_file_(state_file) {
    pid_ = StartProgram(GAME_TARGET, state_file);
    EXPECT_TRUE(WaitFor([&] { return State().warp_motion >= 0; })) << "the game came up";
  }
  ~Game() { StopProgram(pid_); }
  GameState State() const {
    GameState state;
    std::istringstream in(ReadBytes(state_file_));
    in >> state.dx >> state.dy >> state.warp_motion;
    for (int button = 1; button < 10; ++button) in >> state.presses[button];
    return state;
  }
  // The state once it has not changed for 300 ms.
  GameState Settled() const {
    std::string last;
    WaitFor([&] {
      const std::string now = State().Text();
      if (now != last) {
        last = now;
        Pause(300);
        return false;
      }
      return true;
    });
    return State();
  }

 private:
  std::string state_file_;
  int pid_;
};

// A hand at a game: turns, a shot held while turning, a click of the
// other button, the wheel, a side button, more turns. Returns what it moved.
GameState PlayLikeAHand(XTestUser& hand) {
  GameState made;
  const auto turn = [&](int steps, int dx, int dy) {
    for (int step = 0; step < steps; ++step) {
      hand.MoveBy(dx, dy);
      hand.Sync();
      made.dx += dx;
      made.dy += dy;
      Pause(4);
    }
  };
  const auto click = [&](int button) {
    hand.Button(button, true);
    hand.Sync();
    Pause(60);
    hand.Button(button, false);
    hand.Sync();
    Pause(60);
    ++made.presses[button];
  };
  turn(60, 7, -3);
  hand.Button(1, true);
  hand.Sync();
  ++made.presses[1];
  turn(25, -11, 4);
  hand.Button(1, false);
  hand.Sync();
  Pause(50);
  click(3);
  for (int notch = 0; notch < 3; ++notch) click(4);
  click(5);
  click(8);
  turn(30, 3, 9);
  turn(10, -250, 0);  // fast: the pointer stays in the game, the motion counts
  return made;
}

// Recorded with --relative, the run plays back into a fresh game with the
// same sums and every press once, at its speed and at twice it; recorded
// as places (the same run, recorded beside it), it does not: the game
// reads each move to a place as a jump.
TEST_F(CommandLineTest, ARelativeRecordingPlaysIntoAGameAsTheHandMadeIt) {
  GameState made;
  GameState recorded;
  {
    Game game(folder.Path() / "recorded.state");
    EXPECT_EQ(game.State().warp_motion, 0) << "a warp makes no raw motion";
    const pid_t relative = StartTavilo({"record", "--relative", "--wheel", "game.txt"});
    const pid_t places = StartTavilo({"record", "--wheel", "places.txt"});
    Pause(1000);
    XTestUser hand(X11TestEnvironment::DisplayName());
    made = PlayLikeAHand(hand);
    Pause(100);
    TapKey("F9");
    EXPECT_EQ(WaitForExit(relative, 5000), 0);
    EXPECT_EQ(WaitForExit(places, 5000), 0);
    recorded = game.Settled();
  }
  ASSERT_EQ(recorded.Text(), made.Text()) << "the game read the hand's motion";
  const std::vector<std::string> lines = EventLines("game.txt");
  EXPECT_THAT(lines, Contains("BUTTON:LEFT:DOWN"));
  EXPECT_THAT(lines, Contains("BUTTON:BACK:UP"));
  EXPECT_THAT(lines, Contains("SCROLL:-1"));
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("MOVE"), std::string::npos) << "no places: " << line;
  }

  for (const char* speed : {"1", "2"}) {
    Game game(folder.Path() / (std::string("speed") + speed + ".state"));
    EXPECT_THAT(Tavilo(std::string("play --speed ") + speed + " game.txt"), HasSubstr("exit=0"));
    EXPECT_EQ(game.Settled().Text(), made.Text()) << "at --speed " << speed;
  }

  Game game(folder.Path() / "places.state");
  EXPECT_THAT(Tavilo("play places.txt"), HasSubstr("exit=0"));
  const GameState replayed = game.Settled();
  EXPECT_NE(replayed.dx, made.dx) << "places are no motion to a game";
  EXPECT_NE(replayed.dy, made.dy);
}

// Where the desktop cannot tell the mouse's motion, --relative refuses;
// it takes no places.
TEST_F(CommandLineTest, RelativeRecordingTakesNoPlaces) {
  EXPECT_THAT(Tavilo("record --relative --windows x.txt"),
              HasSubstr("--windows excludes --relative"));
  EXPECT_THAT(Tavilo("record --relative --looks x.txt"), HasSubstr("--looks excludes --relative"));
}

}  // namespace
}  // namespace tavilo
