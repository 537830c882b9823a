// tavilo show as a user runs it from a shell: the picture drawn, rendered to
// pixels, and written safely.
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

// A small recording drawn and rendered: the path, a click and a drag cover
// their places, an empty place stays empty, and the picture is in screen
// coordinates, the smallest 16:9 or 4:3 area from 0:0 holding every place
// and mark (below it, a strip for the legend when no corner is free).
TEST_F(CommandLineWithoutDisplayTest, ShowDrawsTheRecordingInScreenCoordinates) {
  WriteBytes("small.txt",
             "MOVE:40:200\r\nPAUSE:0\r\nMOVE:200:200\r\nPAUSE:1500\r\nLCLICK:300:60\r\n"
             "LDOWN:100:260\r\nPAUSE:10\r\nMOVE:380:260\r\nLUP:380:260\r\nWHEEL:390:290:2\r\n"
             "KEYDOWN:Shift_L\r\nKEYDOWN:h\r\nKEYUP:h\r\nKEYUP:Shift_L\r\nKEYDOWN:i\r\n"
             "KEYUP:i\r\nKEYDOWN:Return\r\nKEYUP:Return\r\n");
  EXPECT_EQ(Run("show small.txt"), "small.svg\nexit=0");
  const std::string svg = ReadBytes("small.svg");
  EXPECT_THAT(svg, HasSubstr("viewBox=\"0 0 448 ")) << "4:3 holding 390:290 and its wheel's arrow";
  EXPECT_THAT(svg, HasSubstr(">Hi\u23CE</text>"));
  const RenderedPicture picture("small.svg");
  ASSERT_EQ(picture.Width(), 448);
  ASSERT_GE(picture.Height(), 336);
  EXPECT_TRUE(picture.Covered(120, 200)) << "the path";
  EXPECT_TRUE(picture.Covered(300, 60)) << "the click";
  EXPECT_TRUE(picture.Covered(240, 260)) << "the drag";
  EXPECT_FALSE(picture.Covered(340, 150)) << "nothing there";

  EXPECT_EQ(Run("show small.txt -o other.svg"), "other.svg\nexit=0");
  WriteBytes("bad.txt", "MOVE:1:1\r\nKEYDOWN:no_such_key\r\n");
  EXPECT_EQ(Run("show bad.txt"),
            "tavilo: bad.txt:2: 'no_such_key' is not the name of a key.\nexit=1");
  EXPECT_THAT(Run("show small.txt -o small.txt"), HasSubstr("would replace the recording"));
}

// A relative recording's path is drawn from where a place left it, a click where
// the pointer is then, and the key says what the path's units are.
TEST_F(CommandLineWithoutDisplayTest, ShowDrawsARelativeRecordingsPath) {
  WriteBytes("relative.txt",
             "MOVE:100:100\r\nMOTION:200:0\r\nPAUSE:10\r\nMOTION:0:150\r\n"
             "BUTTON:LEFT:CLICK\r\n");
  EXPECT_EQ(Run("show relative.txt"), "relative.svg\nexit=0");
  const std::string svg = ReadBytes("relative.svg");
  EXPECT_THAT(svg, HasSubstr("2 MOTION lines: the mouse's own motion"));
  const RenderedPicture picture("relative.svg");
  EXPECT_TRUE(picture.Covered(200, 100)) << "the first motion's path";
  EXPECT_TRUE(picture.Covered(300, 250)) << "the click where the motion left the pointer";
}

// Every fuzz corpus file that info accepts draws a picture that is
// well-formed XML.
TEST_F(CommandLineWithoutDisplayTest, ShowWritesWellFormedXmlForEveryAcceptedFile) {
  int drawn = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVILO_FUZZ_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    const std::string file = entry.path().string();
    if (Run("info '" + file + "' >/dev/null").find("exit=0") == std::string::npos) continue;
    SCOPED_TRACE(file);
    EXPECT_THAT(Run("show '" + file + "' -o picture.svg"), HasSubstr("exit=0"));
    EXPECT_EQ(Shell("xmllint --noout picture.svg 2>&1; echo $?"), "0");
    ++drawn;
  }
  EXPECT_GT(drawn, 3);
}

// With a display open, the picture is the screen's size.
TEST_F(CommandLineTest, ShowTakesTheScreensSize) {
  WriteBytes("small.txt", "MOVE:40:200\r\n");
  EXPECT_EQ(Tavilo("show small.txt"), "small.svg\nexit=0");
  const std::string size =
      Shell("xdpyinfo | sed -n 's/ *dimensions: *\\([0-9]*\\)x\\([0-9]*\\) .*/\\1 \\2/p'");
  EXPECT_THAT(ReadBytes("small.svg"), HasSubstr("viewBox=\"0 0 " + size + "\""));

  // A recording of distances alone starts in the screen's middle, so a
  // turn either way stays in the picture.
  WriteBytes("turns.txt", "MOTION:-300:0\r\nPAUSE:10\r\nMOTION:0:-200\r\n");
  EXPECT_EQ(Tavilo("show turns.txt"), "turns.svg\nexit=0");
  EXPECT_THAT(ReadBytes("turns.svg"), HasSubstr("viewBox=\"0 0 " + size + "\""));
  EXPECT_THAT(ReadBytes("turns.svg"), HasSubstr("the mouse's own motion, drawn from the middle"));
  const int width = std::stoi(size);
  const int height = std::stoi(size.substr(size.find(' ') + 1));
  const RenderedPicture picture("turns.svg");
  EXPECT_TRUE(picture.Covered(width / 2 - 150, height / 2)) << "the first turn";
  EXPECT_TRUE(picture.Covered(width / 2 - 300, height / 2 - 100)) << "the second";
}

// The picture of a key recording is as private as the recording; an output
// that is the recording itself is refused however it is named; links are
// written through and special files written straight.
TEST_F(CommandLineWithoutDisplayTest, ShowWritesItsPictureSafely) {
  WriteBytes("keys.txt", "MOVE:10:10\r\nKEYDOWN:h\r\nKEYUP:h\r\n");
  Shell("chmod 600 keys.txt");
  EXPECT_EQ(Run("show keys.txt"), "keys.svg\nexit=0");
  EXPECT_EQ(Shell("stat -c %a keys.svg"), "600");

  Shell("ln -s keys.txt link.txt; ln keys.txt hard.txt; mkdir sub");
  for (const std::string& same :
       {std::string("./keys.txt"), folder.Path().string() + "/keys.txt", std::string("link.txt"),
        std::string("hard.txt"), std::string("sub/../keys.txt")}) {
    EXPECT_THAT(Run("show keys.txt -o " + same), HasSubstr("would replace the recording itself"))
        << same;
  }
  EXPECT_EQ(ReadBytes("keys.txt"), "MOVE:10:10\r\nKEYDOWN:h\r\nKEYUP:h\r\n");

  Shell("touch target.svg; ln -s target.svg picture.svg");
  EXPECT_EQ(Run("show keys.txt -o picture.svg"), "picture.svg\nexit=0");
  EXPECT_EQ(Shell("test -L picture.svg && echo link"), "link");
  EXPECT_THAT(ReadBytes("target.svg"), HasSubstr("<svg"));

  EXPECT_THAT(Run("show keys.txt -o - | head -c 5"), ::testing::StartsWith("<?xml"));
  Shell("mkfifo pipe.svg");
  EXPECT_THAT(Shell("(cat pipe.svg > from-pipe.svg &) ; " + std::string(TAVILO_BINARY) +
                    " show keys.txt -o pipe.svg; sleep 0.2; head -c 5 from-pipe.svg"),
              HasSubstr("<?xml"));
  EXPECT_EQ(Shell("test -p pipe.svg && echo fifo"), "fifo");

  EXPECT_THAT(Run("show - < keys.txt | head -c 5"), ::testing::StartsWith("<?xml"));
  EXPECT_FALSE(std::filesystem::exists("-.svg"));
  EXPECT_EQ(Run("show keys.txt -o ."),
            "tavilo: . is a folder; give the picture's file name with "
            "-o\nexit=1");

  const std::string long_name(250, 'n');
  WriteBytes(long_name, "MOVE:10:10\r\n");
  EXPECT_EQ(Run("show " + long_name + " -o " + long_name + ".x"), long_name + ".x\nexit=0");
}

// The picture stays readable whatever the recording: room for the legend
// without places, a long pause's ring inside the picture with its time,
// marks at the edge whole, the legend over no mark, counts in agreement.
TEST_F(CommandLineWithoutDisplayTest, ThePictureStaysReadable) {
  const auto picture = [](const std::string& lines) {
    WriteBytes("p.txt", lines);
    return Run("show p.txt -o -");
  };
  const auto number_after = [](const std::string& svg, const std::string& key) {
    const size_t at = svg.find(key);
    return at == std::string::npos ? -1.0 : std::stod(svg.substr(at + key.size()));
  };

  for (const std::string& lines : {std::string(), std::string("KEYDOWN:h\r\nKEYUP:h\r\n")}) {
    const std::string svg = picture(lines);
    EXPECT_THAT(svg, HasSubstr("viewBox=\"0 0 320 180\""));
    EXPECT_LE(number_after(svg, "<rect x=\"") + 260, 320) << "the legend fits";
  }

  const std::string day = picture("MOVE:100:100\r\nPAUSE:86400000\r\nMOVE:200:150\r\n");
  EXPECT_LE(number_after(day, "<circle cx=\"100\" cy=\"100\" r=\""), 45);
  EXPECT_THAT(day, HasSubstr(">24 h</text>"));

  // A click at the corner is drawn at its place, the picture widened to
  // hold it whole.
  const std::string edge = picture("LCLICK:0:0\r\nPAUSE:0\r\nLCLICK:5:7\r\n");
  EXPECT_THAT(edge, HasSubstr("<circle cx=\"0\" cy=\"0\" r=\"6\""));
  EXPECT_THAT(edge, ::testing::ContainsRegex("viewBox=\"-[0-9]+ -[0-9]+ "));
  EXPECT_THAT(edge, HasSubstr(">2 places, 2 clicks, 0 drags, 0 wheel marks<"));
  EXPECT_THAT(edge, HasSubstr(">0 key lines, 0 pauses of 1 s or more<"));
  EXPECT_THAT(picture("LDOWN:10:10\r\nLUP:90:10\r\nPAUSE:1500\r\n"),
              HasSubstr(">2 places, 0 clicks, 1 drag, 0 wheel marks<"));

  // Drawn as the lines say: a press and its release are a drag wherever they
  // land, and only the key lines the file holds are counted.
  const std::string said = picture("LDOWN:50:50\r\nLUP:50:50\r\nKEYDOWN:a\r\n");
  EXPECT_THAT(said, HasSubstr(">1 place, 0 clicks, 1 drag, 0 wheel marks<"));
  EXPECT_THAT(said, HasSubstr(">1 key line, 0 pauses of 1 s or more<"));

  // A click near every corner: the legend goes below, in a strip of its own.
  const std::string corners = picture(
      "LCLICK:20:20\r\nLCLICK:300:20\r\nLCLICK:20:170\r\nLCLICK:300:170\r\nMOVE:310:175\r\n");
  const double width = number_after(corners, "viewBox=\"0 0 ");
  const double height =
      number_after(corners, "viewBox=\"0 0 " + std::to_string(static_cast<int>(width)) + " ");
  EXPECT_GT(height, width * 9 / 16) << "taller than the picture's own shape";
  const size_t legend = corners.find("rx=\"4\"");
  ASSERT_NE(legend, std::string::npos);
  const size_t y = corners.rfind(" y=\"", legend);
  EXPECT_GE(std::stod(corners.substr(y + 4)), 180) << "below the screen's area";
}

}  // namespace
}  // namespace tavilo
