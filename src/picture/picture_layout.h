#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_model.h"

namespace tavilo {

// Where the marks of a recording go in its picture: the frame, the room
// each kind of mark takes, the typed text placed where it covers no other
// mark, the canvas grown to hold them all, and the corner of the legend.

// The picture's size, and the unit that sizes its marks.
struct PictureFrame {
  int64_t left;  // 0, or the leftmost place when it is left of 0
  int64_t top;
  int64_t width;
  int64_t height;
  double u;
};

// Without a screen's size, the picture is at least this large.
inline constexpr int32_t kSmallestPictureWidth = 320;
inline constexpr int32_t kSmallestPictureHeight = 180;
// A click mark's radius, in units.
inline constexpr double kClickRadius = 6;

// The screen's size when given (both > 0), else the smallest 16:9 or 4:3
// area from 0:0 that holds every place and the smallest size; places left
// of or above 0:0 move its origin there.
PictureFrame FrameFor(const RecordingMarks& marks, int32_t screen_width, int32_t screen_height);

// The width of `text` at `font` units, a little more than it takes.
double TextWidth(const std::string& text, double font);

// A rectangle of the picture.
struct PictureBox {
  double left, top, right, bottom;
  bool Overlaps(const PictureBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// The room each kind of mark takes around its place, its text included:
// what typed text does not cover, what the canvas holds and what the
// legend does not hide. Whoever changes how a mark is drawn changes its
// room here.
PictureBox ClickRoom(const ClickMark& click, double u);
PictureBox WheelRoom(const WheelMark& wheel, double u);
PictureBox RingRoom(const RingMark& ring, const RecordingMarks& marks, const PictureFrame& frame);
PictureBox LookRoom(const LookMark& look, double u);
// A window's title, above its corner (or inside it at the picture's top).
PictureBox WindowTitleRoom(const WindowMark& window, double u);
// The start or the end of the path, with its word.
PictureBox EndRoom(PicturePoint at, double u);
// A drag's stroke, as boxes along it from the press to the release.
std::vector<PictureBox> DragRooms(const DragMark& drag, double u);

// A ring grows with the wait and never outgrows a quarter of the picture.
double RingRadius(const RingMark& ring, const PictureFrame& frame);
// Whether a ring's time goes above left of it, where a wheel's count would
// cover it above right.
bool RingTimeOnTheLeft(const RingMark& ring, const RecordingMarks& marks, double u);

// Typed text where it goes: its baseline's start and its box, placed beside
// its place where it covers no other typed text, click or wheel mark.
struct PlacedText {
  double x, y;
  PictureBox box;
};
inline constexpr double kTypedTextFont = 13;  // in units
std::vector<PlacedText> PlaceTypedText(const RecordingMarks& marks, const PictureFrame& frame);

// Grows the frame to hold every mark and typed text; `keep_shape`: as a
// picture of its own size, to 16:9 or 4:3.
void HoldEveryMark(PictureFrame& frame, const RecordingMarks& marks,
                   const std::vector<PlacedText>& placed, bool keep_shape);

// Where the legend, box_w x box_h, goes: in the corner where it hides the
// fewest places of the path and no mark or typed text; where every corner
// would hide one, in a strip of `extra_height` added below.
struct LegendPlace {
  double left;
  double top;
  int64_t extra_height;
};
LegendPlace PlaceLegend(const PictureFrame& frame, const RecordingMarks& marks,
                        const std::vector<PlacedText>& placed, double box_w, double box_h);

}  // namespace tavilo
