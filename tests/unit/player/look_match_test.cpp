// Finding a look again: the matcher's table over drawn screens.
#include "player/look_match.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/look_pictures.h"

namespace tavilo {
namespace {

// The look is cut around the centre of a button at 100,100 (its centre
// 130,115): 32 x 32 at 114,99. Each case draws the screen a run finds,
// and the area searched is the look's place and 50 pixels around it.
TEST(LookMatchTest, FindsTheSameContentAndRefusesOther) {
  constexpr int kLabel = 0b101011010110;
  RgbImage recorded = Canvas(400, 300);
  DrawButton(recorded, 100, 100, kLabel);
  const RgbImage look = Cut(recorded, 114, 99, 32, 32);

  struct Case {
    const char* what;
    std::function<void(RgbImage&)> draw;
    bool found;
    int32_t dx, dy;
  };
  const Case cases[] = {
      {"the same", [](RgbImage& s) { DrawButton(s, 100, 100, kLabel); }, true, 0, 0},
      {"moved 30,20", [](RgbImage& s) { DrawButton(s, 130, 120, kLabel); }, true, 30, 20},
      {"moved -45,-40", [](RgbImage& s) { DrawButton(s, 55, 60, kLabel); }, true, -45, -40},
      {"hovered, lighter", [](RgbImage& s) { DrawButton(s, 100, 100, kLabel, 30); }, true, 0, 0},
      {"hovered, its face alone lighter",
       [](RgbImage& s) { DrawButton(s, 100, 100, kLabel, 0, 30); }, true, 0, 0},
      {"pressed, its face darker", [](RgbImage& s) { DrawButton(s, 100, 100, kLabel, 0, -40); },
       true, 0, 0},
      {"a darker theme", [](RgbImage& s) { DrawButton(s, 100, 100, kLabel, -45); }, true, 0, 0},
      {"another label", [](RgbImage& s) { DrawButton(s, 100, 100, 0b010100101001); }, false, 0, 0},
      {"plain background", [](RgbImage&) {}, false, 0, 0},
      {"beyond the radius", [](RgbImage& s) { DrawButton(s, 170, 100, kLabel); }, false, 0, 0},
  };
  for (const Case& c : cases) {
    RgbImage screen = Canvas(400, 300);
    c.draw(screen);
    const RgbImage area = Cut(screen, 64, 49, 132, 132);
    const LookMatch match = MatchLook(look, area, 50, 50, true);
    EXPECT_EQ(match.found, c.found) << c.what << " (score " << match.score << ")";
    if (c.found && match.found) {
      EXPECT_EQ(match.dx, c.dx) << c.what;
      EXPECT_EQ(match.dy, c.dy) << c.what;
    }
  }
  // Without the search, only its place counts.
  RgbImage moved = Canvas(400, 300);
  DrawButton(moved, 130, 120, kLabel);
  EXPECT_FALSE(MatchLook(look, Cut(moved, 64, 49, 132, 132), 50, 50, false).found);
}

// A look clipped at the screen's edge is smaller; it is found as any other.
TEST(LookMatchTest, ALookClippedAtTheEdge) {
  RgbImage recorded = Canvas(200, 100);
  DrawButton(recorded, 0, 0, 0b110011);
  const RgbImage look = Cut(recorded, 0, 0, 20, 20);  // a press at 4,4
  RgbImage screen = Canvas(200, 100);
  DrawButton(screen, 10, 5, 0b110011);
  const LookMatch match = MatchLook(look, Cut(screen, 0, 0, 120, 100), 0, 0, true);
  ASSERT_TRUE(match.found);
  EXPECT_EQ(match.dx, 10);
  EXPECT_EQ(match.dy, 5);
}

// A look with no detail is found only at its place, where the screen shows
// its colour; never searched for around it.
TEST(LookMatchTest, APlainLookOnlyAtItsPlace) {
  const RgbImage look = Canvas(32, 32, 230);
  RgbImage screen = Canvas(200, 200, 230);
  EXPECT_TRUE(MatchLook(look, screen, 50, 50, true).found);
  Fill(screen, 40, 40, 60, 60, 30, 90, 200);  // something else there now
  EXPECT_FALSE(MatchLook(look, screen, 50, 50, true).found) << "the place shows another colour";
  EXPECT_TRUE(MatchLook(look, screen, 120, 120, true).found);
  DrawButton(screen, 110, 110, 0b1011);
  EXPECT_FALSE(MatchLook(look, screen, 115, 112, true).found) << "the place shows detail";
}

}  // namespace
}  // namespace tavilo
