// The picture's model: what it counts, the area it takes and where it fails,
// from a recording's lines (the SVG's drawing is checked rendered, end to
// end).
#include "picture/recording_picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "base/png_image.h"
#include "base/tavilo_error.h"
#include "script/look_data.h"

namespace tavilo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Picture(const std::vector<std::string>& lines, int32_t width = 0, int32_t height = 0) {
  EventList list;
  list.Assign(lines);
  RecordingPicture picture;
  int line = 0;
  picture.Draw(list, line);
  return picture.Svg("task.txt", width, height);
}

TEST(RecordingPictureTest, CountsWhatAPlaybackWouldDo) {
  const struct {
    std::vector<std::string> lines;
    const char* counts;
  } cases[] = {
      {{}, "0 places, 0 clicks, 0 drags, 0 wheel marks"},
      {{"MOVE:10:10", "PAUSE:5", "LCLICK:10:10", "RCLICK:20:20"},
       "2 places, 2 clicks, 0 drags, 0 wheel marks"},
      // A press and its release are a drag wherever they land; one still
      // down at the end ends where the pointer is.
      {{"LDOWN:10:10", "LUP:10:10", "RDOWN:30:30", "MOVE:50:50"},
       "3 places, 0 clicks, 2 drags, 0 wheel marks"},
      // Turns in a row at one place, one way, are one mark.
      {{"WHEEL:5:5:1", "WHEEL:5:5:2", "WHEEL:5:5:-1", "HWHEEL:5:5:1"},
       "1 place, 0 clicks, 0 drags, 3 wheel marks"},
      // Lines without a keyword draw nothing.
      {{"hello", "pause:10", "LCLIK:1:2"}, "0 places, 0 clicks, 0 drags, 0 wheel marks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    EXPECT_THAT(Picture(c.lines), HasSubstr(c.counts));
  }
  EXPECT_THAT(Picture({"KEYDOWN:a", "KEYUP:a", "PAUSE:1500", "WINDOW:0:0:100:80:Edit:Doc"}),
              HasSubstr("2 key lines, 1 pause of 1 s or more, 1 window"));
}

TEST(RecordingPictureTest, TakesTheScreenOrTheSmallestAreaThatHoldsEveryPlace) {
  const struct {
    std::vector<std::string> lines;
    int32_t screen_width;
    int32_t screen_height;
    const char* view_box;
  } cases[] = {
      {{"MOVE:10:10"}, 0, 0, "viewBox=\"0 0 320 180\""},
      // Whole steps of 16:9 that hold the place and the end's mark and word.
      {{"MOVE:1000:200"}, 0, 0, "viewBox=\"0 0 1072 603\""},
      {{"MOVE:400:400"}, 0, 0, "viewBox=\"0 0 560 420\""},  // of 4:3, the smaller
      {{"MOVE:500:500"}, 1920, 1080, "viewBox=\"0 0 1920 1080\""},
      // A screen left of the main one moves the origin there, to the
      // leftmost place and the room its mark takes.
      {{"MOVE:-1800:100", "MOVE:100:100"}, 1920, 1080, "viewBox=\"-1823 0 3743 1080\""},
      // A mark at the screen's edge widens the picture to hold it whole.
      {{"MOVE:0:500"}, 1920, 1080, "viewBox=\"-12 0 1932 1080\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    EXPECT_THAT(Picture(c.lines, c.screen_width, c.screen_height), HasSubstr(c.view_box));
  }
}

// Every element's box in the picture, less the legend's key icons (drawn
// about an origin of their own): circles, rectangles, lines, images and
// texts (a text as wide as 6 units a character).
struct Box {
  std::string what;
  double left, top, right, bottom;
};
std::vector<Box> Boxes(std::string svg) {
  const std::regex icon("<g transform=[^>]*>.*?</g>");
  svg = std::regex_replace(svg, icon, "");
  const auto number = [](const std::string& tag, const char* name) {
    const std::regex attribute(std::string(" ") + name + "=\"(-?[0-9.]+)\"");
    std::smatch found;
    return std::regex_search(tag, found, attribute) ? std::stod(found[1]) : 0.0;
  };
  std::vector<Box> boxes;
  const std::regex element("<(circle|rect|line|image|text)[^>]*>([^<]*)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
       it != std::sregex_iterator(); ++it) {
    const std::string tag = (*it)[0];
    const std::string kind = (*it)[1];
    if (kind == "circle") {
      const double x = number(tag, "cx"), y = number(tag, "cy"), r = number(tag, "r");
      boxes.push_back({tag, x - r, y - r, x + r, y + r});
    } else if (kind == "rect" || kind == "image") {
      const double x = number(tag, "x"), y = number(tag, "y");
      boxes.push_back({tag, x, y, x + number(tag, "width"), y + number(tag, "height")});
    } else if (kind == "line") {
      boxes.push_back({tag, std::min(number(tag, "x1"), number(tag, "x2")),
                       std::min(number(tag, "y1"), number(tag, "y2")),
                       std::max(number(tag, "x1"), number(tag, "x2")),
                       std::max(number(tag, "y1"), number(tag, "y2"))});
    } else if (tag.find("text-anchor") == std::string::npos) {
      const double x = number(tag, "x"), y = number(tag, "y");
      boxes.push_back({tag, x, y - 10, x + 6.0 * static_cast<double>((*it)[2].length()), y});
    }
  }
  return boxes;
}

// Marks and labels at every edge of a picture without a screen, and typed
// text where a wheel turned: the canvas holds each whole, the text does
// not cover the arrow, and the legend keys every kind of mark it shows.
TEST(RecordingPictureTest, TheCanvasHoldsEveryMarkAndTheLegendKeysThem) {
  const std::string svg = Picture(
      {"MOVE:0:0", "PAUSE:3000", "LCLICK:0:0", "MOVE:699:0", "RCLICK:699:0", "WHEEL:699:0:3",
       "MOVE:0:524", "KEYDOWN:a", "KEYUP:a", "MOVE:300:300", "WHEEL:300:300:2", "KEYDOWN:h",
       "KEYUP:h", "LDOWN:300:300", "LUP:400:350", "MOVE:699:524", "MCLICK:699:524", "PAUSE:5000"});
  std::smatch found;
  ASSERT_TRUE(std::regex_search(svg, found,
                                std::regex("viewBox=\"(-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)\"")));
  const double left = std::stod(found[1]), top = std::stod(found[2]);
  const double right = left + std::stod(found[3]), bottom = top + std::stod(found[4]);
  for (const Box& box : Boxes(svg)) {
    EXPECT_TRUE(box.left >= left && box.top >= top && box.right <= right && box.bottom <= bottom)
        << box.what << " reaches past " << found[0];
  }
  // The typed "h" beside the wheel's arrow at 300:300, not on it.
  for (const Box& box : Boxes(svg)) {
    if (box.what.find(">h") == std::string::npos) continue;
    EXPECT_FALSE(box.left < 310 && box.right > 296 && box.top < 322 && box.bottom > 296)
        << box.what;
  }
  for (const char* key : {"start", "end of the path", "left click", "middle click", "right click",
                          "drag: pressed, moved, let go", "pause of 1 s or more",
                          "wheel, the way the page moves", "typed text", "path: first move"}) {
    EXPECT_THAT(svg, HasSubstr(key));
  }
  EXPECT_THAT(Picture({"MOVE:1:1", "LCLICK:1:1"}), Not(HasSubstr("right click")))
      << "only the marks it shows";
}

// The path's colours run over its own time, as the legend's bar does: a
// long wait after the last move leaves the path ending in the bar's last
// colour.
TEST(RecordingPictureTest, ThePathEndsInTheBarsLastColour) {
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) {
    lines.push_back("MOVE:" + std::to_string(10 + 10 * i) + ":100");
    lines.push_back("PAUSE:10");
  }
  lines.push_back("PAUSE:60000");
  const std::string svg = Picture(lines);
  std::string last;
  const std::regex stroke("<path stroke=\"#([0-9a-f]{2})");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), stroke); it != std::sregex_iterator();
       ++it) {
    last = (*it)[1];
  }
  ASSERT_FALSE(last.empty());
  EXPECT_GE(std::stoi(last, nullptr, 16), 0xc0) << "red, as the bar's orange end";
}

// A look is drawn beside its click, right of its place, as the PNG of its
// pixels, so a person sees what the run will wait for.
TEST(RecordingPictureTest, ALookIsShownBesideItsClick) {
  RgbImage look;
  look.Resize(16, 8);
  for (size_t i = 0; i < look.pixels.size(); ++i) look.pixels[i] = static_cast<uint8_t>(i);
  const std::string svg = Picture({LookLine(92, 96, look), "PAUSE:5", "LCLICK:100:100"}, 640, 480);
  EXPECT_THAT(svg, HasSubstr("<image x=\""));
  EXPECT_THAT(
      svg, HasSubstr("\" y=\"96\" width=\"16\" height=\"8\" href=\"" + PngDataUri(look) + "\"/>"));
  EXPECT_THAT(svg, Not(HasSubstr("<image x=\"92\""))) << "beside its place, not on its click";
}

TEST(RecordingPictureTest, FailsAtTheLineAPlaybackWouldFailAt) {
  const struct {
    std::vector<std::string> lines;
    int line;
    const char* message;
  } cases[] = {
      {{"MOVE:1:1", "MOVE:x:1"}, 2, "''X'' is not a valid integer value"},
      {{"MOVE:1:1", "PAUSE:5", "KEYDOWN:NoSuchKey"}, 3, "'NoSuchKey' is not the name of a key"},
      {{"WHEEL:1:1:20000"}, 1, "'20000' notches is more than 10000 in one line"},
      {{"MOVE:1:1", "LOOK:1:1:2:2:abcd"},
       2,
       "a look's data does not hold the 2x2 pixels its line says"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    EventList list;
    list.Assign(c.lines);
    RecordingPicture picture;
    int line = 0;
    try {
      picture.Draw(list, line);
      ADD_FAILURE() << "no failure";
    } catch (const TaviloError& error) {
      EXPECT_EQ(line, c.line);
      EXPECT_STREQ(error.what(), c.message);
      EXPECT_EQ(error.Kind(), ErrorKind::Line);
    }
  }
}

}  // namespace
}  // namespace tavilo
