#include "picture/picture_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <unordered_map>

namespace tavilo {
namespace {

// The smallest W x H from 0:0 with W:H = a:b (W a multiple of a) that holds
// the point `need`.
void SmallestArea(int64_t need_x, int64_t need_y, int a, int b, int64_t& width, int64_t& height) {
  const int64_t steps = std::max((need_x + a - 1) / a, (need_y + b - 1) / b);
  width = std::max<int64_t>(1, steps) * a;
  height = std::max<int64_t>(1, steps) * b;
}

// The size of a picture of its own that holds need_x x need_y: the
// smaller of the smallest 16:9 and 4:3 areas.
void OwnShape(int64_t need_x, int64_t need_y, int64_t& width, int64_t& height) {
  int64_t wide_w, wide_h, square_w, square_h;
  SmallestArea(need_x, need_y, 16, 9, wide_w, wide_h);
  SmallestArea(need_x, need_y, 4, 3, square_w, square_h);
  const bool wide = wide_w * wide_h <= square_w * square_h;
  width = wide ? wide_w : square_w;
  height = wide ? wide_h : square_h;
}

// Boxes filed by the cells of a coarse grid they cover, so that a new box
// is checked against its neighbours only: a picture of many clicks and
// much typed text places its labels in linear time.
class BoxGrid {
 public:
  explicit BoxGrid(double cell) : cell_(cell) {}

  void Add(const PictureBox& box) {
    const size_t index = boxes_.size();
    boxes_.push_back(box);
    ForCells(box, [&](int64_t key) {
      cells_[key].push_back(index);
      return true;
    });
  }
  // Whether `box` overlaps none of the boxes added.
  bool Free(const PictureBox& box) const {
    return ForCells(box, [&](int64_t key) {
      const auto cell = cells_.find(key);
      if (cell == cells_.end()) return true;
      for (const size_t index : cell->second) {
        const PictureBox& other = boxes_[index];
        if (box.left < other.right && other.left < box.right && box.top < other.bottom &&
            other.top < box.bottom) {
          return false;
        }
      }
      return true;
    });
  }

 private:
  // Calls `each` with the key of every cell `box` covers while it returns
  // true; false when one returned false.
  template <typename Each>
  bool ForCells(const PictureBox& box, Each each) const {
    const auto cell = [this](double at) { return static_cast<int64_t>(std::floor(at / cell_)); };
    for (int64_t x = cell(box.left); x <= cell(box.right); ++x) {
      for (int64_t y = cell(box.top); y <= cell(box.bottom); ++y) {
        if (!each(x * 0x100000 + y)) return false;
      }
    }
    return true;
  }

  double cell_;
  std::vector<PictureBox> boxes_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

}  // namespace

PictureFrame FrameFor(const RecordingMarks& marks, int32_t screen_width, int32_t screen_height) {
  const PlaceBounds& bounds = marks.bounds;
  const int64_t left = bounds.any ? std::min<int64_t>(0, bounds.left) : 0;
  const int64_t top = bounds.any ? std::min<int64_t>(0, bounds.top) : 0;
  PictureFrame frame{left, top, int64_t{screen_width} - left, int64_t{screen_height} - top, 1};
  if (screen_width <= 0 || screen_height <= 0) {
    const int64_t need_x =
        std::max<int64_t>(bounds.any ? bounds.right - left : 0, kSmallestPictureWidth);
    const int64_t need_y =
        std::max<int64_t>(bounds.any ? bounds.bottom - top : 0, kSmallestPictureHeight);
    OwnShape(need_x, need_y, frame.width, frame.height);
  }
  // Sizes follow the picture, so a mark looks alike on any screen.
  frame.u = std::max<double>(std::max(frame.width, frame.height), 1000) / 1000.0;
  return frame;
}

double TextWidth(const std::string& text, double font) {
  size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return static_cast<double>(characters) * font * 0.62;
}

// Its shape, and its number above right.
PictureBox ClickRoom(const ClickMark& click, double u) {
  const double r = kClickRadius * u;
  const double x = click.at.x;
  const double y = click.at.y;
  return {x - 1.4 * r, y - 1.2 * r - 12 * u, x + 1.4 * r + 24 * u, y + 1.4 * r};
}

// Its arrow either way, and its count above right.
PictureBox WheelRoom(const WheelMark& wheel, double u) {
  const double x = wheel.at.x;
  const double y = wheel.at.y;
  return {x - 20 * u, y - 20 * u, x + 40 * u, y + 20 * u};
}

// Its circle, and its time above right of it, or above left where a
// wheel's count is.
PictureBox RingRoom(const RingMark& ring, const RecordingMarks& marks, const PictureFrame& frame) {
  const double u = frame.u;
  const double radius = RingRadius(ring, frame);
  const double label_left = RingTimeOnTheLeft(ring, marks, u) ? 0.72 * radius + 36 * u : 0;
  return {ring.at.x - std::max(radius, label_left), ring.at.y - radius - 10 * u,
          ring.at.x + radius + 36 * u, ring.at.y + radius};
}

// Right of its place, which its click covers.
PictureBox LookRoom(const LookMark& look, double u) {
  return {static_cast<double>(look.at.x), static_cast<double>(look.at.y),
          look.at.x + 2.0 * look.width + 6 * u, look.at.y + look.height + u};
}

PictureBox WindowTitleRoom(const WindowMark& window, double u) {
  const double title = TextWidth(window.title + " (" + window.window_class + ")", 11 * u);
  return {window.at.x - u, window.at.y - 16 * u, window.at.x + title, window.at.y + 16 * u};
}

// Its mark, and its word below right.
PictureBox EndRoom(PicturePoint at, double u) {
  return {at.x - 6 * u, at.y - 6 * u, at.x + 56 * u, at.y + 20 * u};
}

std::vector<PictureBox> DragRooms(const DragMark& drag, double u) {
  constexpr int kAlong = 8;
  const double half = 5 * u;  // of the stroke, its round ends too
  std::vector<PictureBox> rooms;
  for (int k = 0; k <= kAlong; ++k) {
    const double x = drag.from.x + (static_cast<double>(drag.to.x) - drag.from.x) * k / kAlong;
    const double y = drag.from.y + (static_cast<double>(drag.to.y) - drag.from.y) * k / kAlong;
    rooms.push_back({x - half, y - half, x + half, y + half});
  }
  return rooms;
}

double RingRadius(const RingMark& ring, const PictureFrame& frame) {
  const double largest = std::max(12 * frame.u, std::min(frame.width, frame.height) / 4.0);
  return std::min((8 + 6 * std::sqrt(ring.milliseconds / 1000.0)) * frame.u, largest);
}

bool RingTimeOnTheLeft(const RingMark& ring, const RecordingMarks& marks, double u) {
  const double room = 24 * u;
  for (const WheelMark& wheel : marks.wheels) {
    if (std::abs(wheel.at.x - ring.at.x) < room && std::abs(wheel.at.y - ring.at.y) < room) {
      return true;
    }
  }
  return false;
}

std::vector<PlacedText> PlaceTypedText(const RecordingMarks& marks, const PictureFrame& frame) {
  const double u = frame.u;
  const double font = kTypedTextFont * u;
  // What typed text must not cover: the click and wheel marks, and the
  // text placed before it.
  BoxGrid taken(100 * u);
  for (const ClickMark& click : marks.clicks) taken.Add(ClickRoom(click, u));
  for (const WheelMark& wheel : marks.wheels) taken.Add(WheelRoom(wheel, u));
  std::vector<PlacedText> placed;
  for (const TypedText& typed : marks.typed) {
    const double w = TextWidth(typed.text, font);
    // Below right of its place, then above right, below left, above left,
    // then further down; the first that covers nothing.
    const double offsets[][2] = {{10, 18}, {10, -10}, {-10, 18}, {-10, -10}, {10, 36}, {10, -28}};
    PlacedText best{};
    for (size_t i = 0; i < std::size(offsets); ++i) {
      const double x =
          offsets[i][0] > 0 ? typed.at.x + offsets[i][0] * u : typed.at.x + offsets[i][0] * u - w;
      const double y = typed.at.y + offsets[i][1] * u;
      const PlacedText candidate{x, y, {x, y - font, x + w, y + 0.3 * font}};
      if (i == 0) best = candidate;
      if (taken.Free(candidate.box)) {
        best = candidate;
        break;
      }
    }
    taken.Add(best.box);
    placed.push_back(best);
  }
  return placed;
}

void HoldEveryMark(PictureFrame& frame, const RecordingMarks& marks,
                   const std::vector<PlacedText>& placed, bool keep_shape) {
  const double u = frame.u;
  double left = static_cast<double>(frame.left);
  double top = static_cast<double>(frame.top);
  double right = left + static_cast<double>(frame.width);
  double bottom = top + static_cast<double>(frame.height);
  const auto hold = [&](const PictureBox& room) {
    left = std::min(left, room.left);
    top = std::min(top, room.top);
    right = std::max(right, room.right);
    bottom = std::max(bottom, room.bottom);
  };
  for (const ClickMark& click : marks.clicks) hold(ClickRoom(click, u));
  for (const RingMark& ring : marks.rings) hold(RingRoom(ring, marks, frame));
  for (const WheelMark& wheel : marks.wheels) hold(WheelRoom(wheel, u));
  for (const PlacedText& text : placed) hold(text.box);
  for (const LookMark& look : marks.looks) hold(LookRoom(look, u));
  for (const DragMark& drag : marks.drags) {
    for (const PictureBox& room : DragRooms(drag, u)) hold(room);
  }
  for (const WindowMark& window : marks.windows) {
    hold(WindowTitleRoom(window, u));
    hold({window.at.x - u, window.at.y - u, window.at.x + static_cast<double>(window.width),
          window.at.y + window.height + u});
  }
  if (!marks.path.empty()) {
    hold(EndRoom(marks.path.front().at, u));
    hold(EndRoom(marks.path.back().at, u));
  }
  const int64_t new_left = static_cast<int64_t>(std::floor(left));
  const int64_t new_top = static_cast<int64_t>(std::floor(top));
  const int64_t need_x = static_cast<int64_t>(std::ceil(right)) - new_left;
  const int64_t need_y = static_cast<int64_t>(std::ceil(bottom)) - new_top;
  if (new_left == frame.left && new_top == frame.top && need_x <= frame.width &&
      need_y <= frame.height) {
    return;
  }
  frame.left = new_left;
  frame.top = new_top;
  if (!keep_shape) {
    frame.width = need_x;
    frame.height = need_y;
    return;
  }
  OwnShape(need_x, need_y, frame.width, frame.height);
}

namespace {

// How much a legend in `box` would hide: the places of the path it covers,
// or SIZE_MAX when it would cover the room of a mark or of typed text.
size_t LegendCover(const PictureFrame& frame, const RecordingMarks& marks,
                   const std::vector<PlacedText>& placed, const PictureBox& box) {
  const double u = frame.u;
  const auto covers = [&box](const PictureBox& room) { return box.Overlaps(room); };
  bool marked = false;
  for (const ClickMark& click : marks.clicks) marked = marked || covers(ClickRoom(click, u));
  for (const WheelMark& wheel : marks.wheels) marked = marked || covers(WheelRoom(wheel, u));
  for (const RingMark& ring : marks.rings) {
    marked = marked || covers(RingRoom(ring, marks, frame));
  }
  for (const PlacedText& text : placed) marked = marked || covers(text.box);
  for (const LookMark& look : marks.looks) marked = marked || covers(LookRoom(look, u));
  for (const WindowMark& window : marks.windows) {
    marked = marked || covers(WindowTitleRoom(window, u));
  }
  for (const DragMark& drag : marks.drags) {
    for (const PictureBox& room : DragRooms(drag, u)) marked = marked || covers(room);
  }
  if (!marks.path.empty()) {
    marked = marked || covers(EndRoom(marks.path.front().at, u)) ||
             covers(EndRoom(marks.path.back().at, u));
  }
  if (marked) return SIZE_MAX;
  size_t count = 0;
  for (const PathPoint& point : marks.path) {
    count += point.at.x >= box.left && point.at.x <= box.right && point.at.y >= box.top &&
                     point.at.y <= box.bottom
                 ? 1
                 : 0;
  }
  return count;
}

}  // namespace

LegendPlace PlaceLegend(const PictureFrame& frame, const RecordingMarks& marks,
                        const std::vector<PlacedText>& placed, double box_w, double box_h) {
  const double margin = 8 * frame.u;
  const double x0 = static_cast<double>(frame.left);
  const double y0 = static_cast<double>(frame.top);
  const double width = static_cast<double>(frame.width);
  const double height = static_cast<double>(frame.height);
  const double corners[4][2] = {{x0 + margin, y0 + margin},
                                {x0 + width - box_w - margin, y0 + margin},
                                {x0 + margin, y0 + height - box_h - margin},
                                {x0 + width - box_w - margin, y0 + height - box_h - margin}};
  LegendPlace place{corners[0][0], corners[0][1], 0};
  size_t fewest = SIZE_MAX;
  for (const auto& corner : corners) {
    const size_t count = LegendCover(frame, marks, placed,
                                     {corner[0], corner[1], corner[0] + box_w, corner[1] + box_h});
    if (count < fewest) {
      fewest = count;
      place = {corner[0], corner[1], 0};
    }
  }
  if (fewest == SIZE_MAX) {
    place = {x0 + margin, y0 + height + margin,
             static_cast<int64_t>(std::ceil(box_h + 2 * margin))};
  }
  return place;
}

}  // namespace tavilo
