// The picture's model: what it counts, the area it takes and where it fails,
// from a recording's lines (the SVG's drawing is checked rendered, end to
// end).
#include "picture/recording_picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
      {{"MOVE:1000:200"}, 0, 0, "viewBox=\"0 0 1008 567\""},  // whole steps of 16:9
      {{"MOVE:400:400"}, 0, 0, "viewBox=\"0 0 536 402\""},    // of 4:3, the smaller
      {{"MOVE:10:10"}, 1920, 1080, "viewBox=\"0 0 1920 1080\""},
      // A screen left of the main one moves the origin there.
      {{"MOVE:-1920:10", "MOVE:100:100"}, 1920, 1080, "viewBox=\"-1920 0 3840 1080\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.lines));
    EXPECT_THAT(Picture(c.lines, c.screen_width, c.screen_height), HasSubstr(c.view_box));
  }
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
