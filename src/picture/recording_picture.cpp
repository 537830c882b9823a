/*
 * Writes the marks of a recording as one SVG text. Draw plays the lines in order and finishes
 * them; Svg then fixes the frame, places the typed text, grows the frame to hold everything and
 * lets each layer function append its markup to one string. The layers keep screen coordinates and
 * size their strokes and letters by the frame's unit u. Later markup covers earlier, so the order
 * of the calls is the stacking order. The legend is drawn last and alone can ask for more height,
 * so the header that states the size is put together after it.
 */
#include "picture/recording_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "base/mouse_buttons.h"
#include "picture/picture_layout.h"
#include "script/event_lines.h"
#include "script/text_codec.h"

namespace tavilo {
namespace {

// Text for XML: the five special characters as entities, characters XML
// forbids left out, and bytes that are not UTF-8 as "?".
std::string XmlText(std::string_view text) {
  const bool utf8 = IsValidUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Line breaks go too, though XML allows them; only the tab is kept of the characters below a
    // space.
    if (byte < 0x20 && c != '\t') continue;
    if (byte >= 0x80 && !utf8) {
      out += '?';
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string result(text);
  // Dropping a .0 shortens the markup without changing the printed value: 12.04 prints as 12.0 and
  // becomes 12, while 3.5 stays.
  if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0)
    result.resize(result.size() - 2);
  return result;
}

// The path's colour at `fraction` of the playback: blue, then purple, then
// orange, all dark enough for a light background and for print.
std::string RampColour(double fraction) {
  constexpr int kStops[3][3] = {{0x1f, 0x5f, 0xd6}, {0x8e, 0x2b, 0xb5}, {0xe0, 0x63, 0x1c}};
  fraction = std::clamp(fraction, 0.0, 1.0);
  // At 0.5 the second half begins with t at 0, which is the middle stop exactly, and from + 1 is
  // at most 2, the last row. For 0.25, t is 0.5 and the channels are 86.5, 69 and 197.5, which
  // round to 87, 69 and 198: #5745c6.
  const int from = fraction < 0.5 ? 0 : 1;
  const double t = fraction < 0.5 ? fraction * 2 : (fraction - 0.5) * 2;
  char text[8];
  std::snprintf(
      text, sizeof text, "#%02x%02x%02x",
      static_cast<int>(std::lround(kStops[from][0] + t * (kStops[from + 1][0] - kStops[from][0]))),
      static_cast<int>(std::lround(kStops[from][1] + t * (kStops[from + 1][1] - kStops[from][1]))),
      static_cast<int>(std::lround(kStops[from][2] + t * (kStops[from + 1][2] - kStops[from][2]))));
  return text;
}

// A click's mark: its button's shape in its colour, centred at x, y.
std::string ClickShape(int button, double x, double y, double r) {
  // The button indexes the table unchecked, so it must be below kMouseButtonCount. Disc and square
  // reach r sideways from the centre, diamond and triangles 1.3 r, which DrawClicks allows for.
  const std::string colour = kMouseButtons[button].colour;
  switch (kMouseButtons[button].shape) {
    case ButtonShape::Disc:
      return "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(r) +
             "\" fill=\"" + colour + "\"/>";
    case ButtonShape::Square:
      return "<rect x=\"" + Number(x - r) + "\" y=\"" + Number(y - r) + "\" width=\"" +
             Number(2 * r) + "\" height=\"" + Number(2 * r) + "\" fill=\"" + colour + "\"/>";
    case ButtonShape::Diamond:
      return "<path d=\"M" + Number(x) + " " + Number(y - 1.3 * r) + "L" + Number(x + 1.3 * r) +
             " " + Number(y) + "L" + Number(x) + " " + Number(y + 1.3 * r) + "L" +
             Number(x - 1.3 * r) + " " + Number(y) + "Z\" fill=\"" + colour + "\"/>";
    case ButtonShape::TriangleBack:
    case ButtonShape::TriangleForward: {
      const double tip =
          kMouseButtons[button].shape == ButtonShape::TriangleBack ? -1.3 * r : 1.3 * r;
      return "<path d=\"M" + Number(x + tip) + " " + Number(y) + "L" + Number(x - tip) + " " +
             Number(y - 1.2 * r) + "L" + Number(x - tip) + " " + Number(y + 1.2 * r) +
             "Z\" fill=\"" + colour + "\"/>";
    }
  }
  return "";
}

// The start of the path, a white disc ringed in black, and its end, a black
// square.
std::string StartMark(double x, double y, double u) {
  return "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(5 * u) +
         "\" fill=\"white\" stroke=\"#111111\" stroke-width=\"" + Number(2 * u) + "\"/>";
}
std::string EndMark(double x, double y, double u) {
  return "<rect x=\"" + Number(x - 4 * u) + "\" y=\"" + Number(y - 4 * u) + "\" width=\"" +
         Number(8 * u) + "\" height=\"" + Number(8 * u) + "\" fill=\"#111111\"/>";
}

// "1 drag", "2 drags".
std::string Count(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A wait as a person reads it: "2.5 s", "12 min", "24 h".
std::string Duration(uint64_t milliseconds) {
  const double seconds = static_cast<double>(milliseconds) / 1000.0;
  // The limits belong to the larger unit: 60,000 ms reads 1 min, 150,000 ms reads 2.5 min and
  // 3,600,000 ms reads 1 h.
  if (seconds < 60) return Number(seconds) + " s";
  if (seconds < 3600) return Number(seconds / 60) + " min";
  return Number(seconds / 3600) + " h";
}

// Each window's client area as recorded: a grey outline, its title above it
// (inside it at the picture's top edge), below everything else.
void DrawWindows(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  if (marks.windows.empty()) return;
  const double u = frame.u;
  svg += "<g fill=\"none\" stroke=\"#6b6b6b\" stroke-width=\"" + Number(1.5 * u) + "\">\n";
  for (const WindowMark& window : marks.windows) {
    svg += "<rect x=\"" + std::to_string(window.at.x) + "\" y=\"" + std::to_string(window.at.y) +
           "\" width=\"" + std::to_string(window.width) + "\" height=\"" +
           std::to_string(window.height) + "\"/>\n";
  }
  svg += "</g>\n";
  svg += "<g font-size=\"" + Number(11 * u) + "\" fill=\"#444444\">\n";
  for (const WindowMark& window : marks.windows) {
    // With u at 1 and the top at 0, a window at y 40 has its title's baseline at 36; one at y 10
    // lacks the 16 units above it, so the title goes to 23, inside.
    const bool inside = window.at.y - 16 * u < frame.top;
    svg += "<text x=\"" + Number(window.at.x + 2 * u) + "\" y=\"" +
           Number(window.at.y + (inside ? 13 : -4) * u) + "\">" + XmlText(window.title) + " (" +
           XmlText(window.window_class) + ")</text>\n";
  }
  svg += "</g>\n";
}

void DrawPath(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  const double u = frame.u;
  // The path, in pieces whose colour runs from the first moment to the last.
  // Points on one straight line are merged into one step.
  const size_t pieces = std::min<size_t>(64, std::max<size_t>(1, marks.path.size() / 2));
  // The + 1 rounds the step up, so that no more than the wanted number of pieces results. Ten
  // points give pieces 5 and a step of 3: 0 to 3, 3 to 6 and 6 to 9. Neighbours share a point, so
  // the line has no gaps.
  const size_t per_piece = marks.path.size() / pieces + 1;
  svg += "<g fill=\"none\" stroke-width=\"" + Number(2 * u) +
         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
  // With no point or one, nothing is drawn; past this test the size is at least 2, so size() - 1
  // cannot wrap.
  for (size_t start = 0; start + 1 < marks.path.size(); start += per_piece) {
    const size_t end = std::min(marks.path.size() - 1, start + per_piece);
    // The colours run over the path's own time, as the legend's bar does.
    const uint64_t span = marks.path.back().time - marks.path.front().time;
    // Each piece takes the colour of its middle.
    const double middle = static_cast<double>(marks.path[start].time + marks.path[end].time) / 2 -
                          marks.path.front().time;
    // With times from 1000 to 3000, a piece from 1500 to 2500 has its middle 1000 ms in and the
    // fraction 0.5. When no time passes, the colour follows the index instead, which avoids
    // dividing by 0.
    const double fraction =
        span > 0 ? middle / static_cast<double>(span)
                 : static_cast<double>(start + end) / 2 / static_cast<double>(marks.path.size());
    svg += "<path stroke=\"" + RampColour(fraction) + "\" d=\"M" +
           std::to_string(marks.path[start].at.x) + " " + std::to_string(marks.path[start].at.y);
    int64_t step_x = 0;
    int64_t step_y = 0;
    const auto flush = [&] {
      if (step_x == 0 && step_y == 0) return;
      svg += "l" + std::to_string(step_x) + " " + std::to_string(step_y);
      step_x = step_y = 0;
    };
    for (size_t i = start + 1; i <= end; ++i) {
      const int64_t dx = int64_t{marks.path[i].at.x} - marks.path[i - 1].at.x;
      const int64_t dy = int64_t{marks.path[i].at.y} - marks.path[i - 1].at.y;
      // Same line means a cross product of 0 and a positive dot product. Steps 2,1 and 4,2 merge
      // into 6,3; a following -2,-1 is also parallel, but its dot product is -15, so the turn back
      // stays a step of its own.
      const bool same_line = step_x * dy == step_y * dx && step_x * dx + step_y * dy > 0;
      if (!same_line) flush();
      step_x += dx;
      step_y += dy;
    }
    // The last run has no later point to end it.
    flush();
    svg += "\"/>\n";
  }
  svg += "</g>\n";
}

void DrawRings(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  const double u = frame.u;
  const int64_t width = frame.width;
  const int64_t height = frame.height;
  // Long pauses: rings that grow with the wait.
  svg += "<g fill=\"none\" stroke=\"#555555\" stroke-width=\"" + Number(1.5 * u) +
         "\" stroke-dasharray=\"" + Number(4 * u) + " " + Number(3 * u) + "\">\n";
  // Its time is beside it.
  for (const RingMark& ring : marks.rings) {
    svg += "<circle cx=\"" + std::to_string(ring.at.x) + "\" cy=\"" + std::to_string(ring.at.y) +
           "\" r=\"" + Number(RingRadius(ring, frame)) + "\"/>\n";
  }
  svg += "</g>\n";
  svg += "<g font-size=\"" + Number(9 * u) + "\" fill=\"#555555\">\n";
  for (const RingMark& ring : marks.rings) {
    // Across and up by 0.72 of the radius lands just outside the ring: for a radius of 50 that is
    // 36 each way, a distance of about 50.9.
    const double radius = RingRadius(ring, frame) * 0.72;
    const double left = static_cast<double>(frame.left);
    const double top = static_cast<double>(frame.top);
    // Above right of its place, or above left where a wheel's count is.
    const bool wheel_there = RingTimeOnTheLeft(ring, marks, u);
    // The baseline stays 10 units below the top so letters of 9 units are not cut. std::clamp
    // needs its bounds in order, so the picture must be at least 10 units high.
    const double y = std::clamp(ring.at.y - radius, top + 10 * u, top + height);
    if (wheel_there) {
      svg += "<text x=\"" + Number(std::max(ring.at.x - radius, left + 30 * u)) + "\" y=\"" +
             Number(y) + "\" text-anchor=\"end\">" + Duration(ring.milliseconds) + "</text>\n";
    } else {
      svg += "<text x=\"" + Number(std::clamp(ring.at.x + radius, left, left + width - 30 * u)) +
             "\" y=\"" + Number(y) + "\">" + Duration(ring.milliseconds) + "</text>\n";
    }
  }
  svg += "</g>\n";
}

void DrawDrags(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  const double u = frame.u;
  // Drags: a thick stroke from the press to the release.
  svg += "<g stroke-width=\"" + Number(8 * u) +
         "\" stroke-linecap=\"round\" stroke-opacity=\"0.55\">\n";
  // A press and release at one place give a line of no length, which the round cap still shows as
  // a dot. The opacity lets the path below show through.
  for (const DragMark& drag : marks.drags) {
    svg += "<line x1=\"" + std::to_string(drag.from.x) + "\" y1=\"" + std::to_string(drag.from.y) +
           "\" x2=\"" + std::to_string(drag.to.x) + "\" y2=\"" + std::to_string(drag.to.y) +
           "\" stroke=\"" + kMouseButtons[drag.button].colour + "\"/>\n";
  }
  svg += "</g>\n";
}

void DrawWheels(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  const double u = frame.u;
  // Wheel notches: an arrow the way the page moves, with the count.
  svg += "<g stroke=\"#333333\" fill=\"#333333\" stroke-width=\"" + Number(1.5 * u) + "\">\n";
  for (const WheelMark& wheel : marks.wheels) {
    const double length = 14 * u;
    // SVG's y grows downwards, so positive notches point down, or right for a horizontal wheel.
    // The collector drops turns of 0, so either sign is a real direction.
    const int sign = wheel.notches > 0 ? 1 : -1;
    const double dx = wheel.horizontal ? sign * length : 0;
    const double dy = wheel.horizontal ? 0 : sign * length;
    const double x = wheel.at.x;
    const double y = wheel.at.y;
    const double head = 5 * u;
    svg += "<line x1=\"" + Number(x) + "\" y1=\"" + Number(y) + "\" x2=\"" + Number(x + dx) +
           "\" y2=\"" + Number(y + dy) + "\"/>";
    // The head: a triangle at the arrow's end.
    const double ux = dx / length;
    // One of ux and uy is 1 or -1 and the other 0, so swapping them gives the crosswise direction.
    // With u at 1, 3 notches down at 100,100 end the line at 100,114, the tip is at 100,119 and
    // the base runs from 95,114 to 105,114.
    const double uy = dy / length;
    svg += "<path stroke=\"none\" d=\"M" + Number(x + dx + ux * head) + " " +
           Number(y + dy + uy * head) + "L" + Number(x + dx - uy * head) + " " +
           Number(y + dy + ux * head) + "L" + Number(x + dx + uy * head) + " " +
           Number(y + dy - ux * head) + "Z\"/>";
    // A single notch needs no count. The count is widened before std::abs, because INT32_MIN,
    // which Turn can reach, has no positive int32_t.
    if (wheel.notches > 1 || wheel.notches < -1) {
      svg += "<text stroke=\"none\" x=\"" + Number(x + 6 * u) + "\" y=\"" + Number(y - 4 * u) +
             "\" font-size=\"" + Number(10 * u) + "\">\u00D7" +
             std::to_string(std::abs(int64_t{wheel.notches})) + "</text>";
    }
    svg += "\n";
  }
  svg += "</g>\n";
}

void DrawClicks(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  const double u = frame.u;
  const int64_t width = frame.width;
  const int64_t height = frame.height;
  // Clicks: each button its own colour and shape, numbered in playing order.
  // A mark at the picture's edge is drawn whole, just inside it.
  svg += "<g stroke=\"white\" stroke-width=\"" + Number(1.5 * u) + "\">\n";
  const double r = kClickRadius * u;
  // Room is kept on both sides: with u at 1, r is 6 and the room 8.4, so a click at 0 in a width
  // of 320 is drawn at 8.4 and one at 319 at 311.6. A picture too small for both margins leaves
  // the click in place, as the clamp's bounds would cross.
  const auto inside = [](double at, int64_t from, double size, double room) {
    return size > 2 * room ? std::clamp(at, from + room, from + size - room) : at;
  };
  for (size_t i = 0; i < marks.clicks.size(); ++i) {
    const ClickMark& click = marks.clicks[i];
    const double x = inside(click.at.x, frame.left, static_cast<double>(width), 1.4 * r);
    const double y = inside(click.at.y, frame.top, static_cast<double>(height), 1.4 * r);
    const std::string colour = kMouseButtons[click.button].colour;
    svg += ClickShape(click.button, x, y, r);
    // The number follows the mark when that was moved inwards. With paint-order the white stroke
    // goes under the fill and forms a rim instead of eating into the digits. Drags take no
    // numbers.
    svg += "<text x=\"" + Number(x + 1.4 * r) + "\" y=\"" + Number(y - 1.2 * r) +
           "\" font-size=\"" + Number(10 * u) + "\" font-weight=\"bold\" fill=\"" + colour +
           "\" paint-order=\"stroke\">" + std::to_string(i + 1) + "</text>\n";
  }
  svg += "</g>\n";
}

void DrawLooks(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  if (marks.looks.empty()) return;
  const double u = frame.u;
  svg += "<g stroke=\"#333333\" stroke-width=\"" + Number(u) + "\" fill=\"none\">\n";
  for (const LookMark& look : marks.looks) {
    // Right of its place, which its click covers.
    const double x = look.at.x + look.width + 4 * u;
    const double y = look.at.y;
    // The image keeps its size in screen pixels; only the gap and the outline scale with u. A look
    // 32 wide at x 100 with u at 1 starts at 136. The outline follows the image so that it is not
    // covered.
    svg += "<image x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(look.width) +
           "\" height=\"" + Number(look.height) + "\" href=\"" + look.uri + "\"/><rect x=\"" +
           Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(look.width) + "\" height=\"" +
           Number(look.height) + "\"/>\n";
  }
  svg += "</g>\n";
}

void DrawTypedText(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame,
                   const std::vector<PlacedText>& placed) {
  const double u = frame.u;
  // Typed keys: a label where they were typed.
  svg += "<g font-size=\"" + Number(13 * u) +
         "\" fill=\"#111111\" stroke=\"white\" stroke-width=\"" + Number(3 * u) +
         "\" paint-order=\"stroke\">\n";
  // The placed texts must come from the same marks, one entry for each typed text in the same
  // order. Preserving space keeps runs of typed blanks, which would otherwise be drawn as one.
  for (size_t i = 0; i < marks.typed.size(); ++i) {
    svg += "<text x=\"" + Number(placed[i].x) + "\" y=\"" + Number(placed[i].y) +
           "\" xml:space=\"preserve\">" + XmlText(marks.typed[i].text) + "</text>\n";
  }
  svg += "</g>\n";
}

void DrawEnds(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame) {
  if (marks.path.empty()) return;
  const double u = frame.u;
  const PicturePoint start = marks.path.front().at;
  const PicturePoint end = marks.path.back().at;
  svg += "<g font-size=\"" + Number(10 * u) + "\" fill=\"#111111\">\n";
  svg += StartMark(start.x, start.y, u) + "<text x=\"" + Number(start.x + 8 * u) + "\" y=\"" +
         Number(start.y + 16 * u) + "\">start</text>\n";
  // Below it, as the start's; where the path ends where it began, beside it.
  const bool same = end.x == start.x && end.y == start.y;
  // At a shared place the square covers the disc's middle: its corners reach about 5.7 units and
  // the disc's rim 6, so both still show. The extra 26 units put end to the right of the word
  // start.
  svg += EndMark(end.x, end.y, u) + "<text x=\"" + Number(end.x + (same ? 34 : 8) * u) + "\" y=\"" +
         Number(end.y + 16 * u) + "\">end</text>\n";
  svg += "</g>\n";
}

void DrawLegend(std::string& svg, const RecordingMarks& marks, const PictureFrame& frame,
                const std::vector<PlacedText>& placed, const std::string& title,
                int64_t& extra_height) {
  const double u = frame.u;
  // The legend: what, how long, how many of each.
  std::vector<std::string> lines = {
      XmlText(title),
      "playback time " + Number(static_cast<double>(marks.time) / 1000.0) + " s",
      Count(marks.places, "place", "places") + ", " +
          Count(marks.clicks.size(), "click", "clicks") + ", " +
          Count(marks.drags.size(), "drag", "drags") + ", " +
          Count(marks.wheels.size(), "wheel mark", "wheel marks"),
      Count(static_cast<size_t>(marks.key_lines), "key line", "key lines") + ", " +
          Count(marks.rings.size(), "pause", "pauses") + " of 1 s or more" +
          (marks.windows.empty() ? "" : ", " + Count(marks.windows.size(), "window", "windows")),
  };
  // The distances' units are the mouse's own, not the screen's pixels.
  if (marks.motions != 0) {
    lines.push_back(Count(marks.motions, "MOTION line", "MOTION lines") +
                    ": the mouse's own motion, drawn from " +
                    (marks.distances_first ? "the middle" : "where the pointer was"));
  }
  const double font = 10 * u;
  const double row = font * 1.35;
  // The key: each kind of mark the picture holds, drawn as it is drawn
  // there, with what it means. `icon` draws it centred at x, y.
  struct KeyRow {
    std::string icon_at_origin;  // drawn with its centre at 0,0
    std::string text;
  };
  std::vector<KeyRow> key;
  if (!marks.path.empty()) {
    // One row explains both ends: the icon brings the square and its words along, 50 and 58 units
    // right of the disc, and the row's own text, start, falls between disc and square.
    key.push_back({StartMark(0, 0, u) + EndMark(50 * u, 0, u) + "<text x=\"" + Number(58 * u) +
                       "\" y=\"" + Number(3.5 * u) + "\">end of the path</text>",
                   "start"});
  }
  bool clicked[kMouseButtonCount] = {};
  for (const ClickMark& click : marks.clicks) clicked[click.button] = true;
  // Going by button id gives one row for each button used, in a fixed order. At 4.5 units even a
  // diamond is 11.7 high and fits the row of 13.5.
  for (int b = 0; b < kMouseButtonCount; ++b) {
    if (clicked[b]) {
      key.push_back({ClickShape(b, 0, 0, 4.5 * u),
                     std::string(kMouseButtons[b].name) + " click (numbered in playing order)"});
    }
  }
  if (!marks.drags.empty()) {
    key.push_back({"<line x1=\"" + Number(-8 * u) + "\" y1=\"0\" x2=\"" + Number(8 * u) +
                       "\" y2=\"0\" stroke-width=\"" + Number(6 * u) +
                       "\" stroke-linecap=\"round\" stroke-opacity=\"0.55\" stroke=\"" +
                       kMouseButtons[marks.drags.front().button].colour + "\"/>",
                   "drag: pressed, moved, let go"});
  }
  if (!marks.rings.empty()) {
    key.push_back({"<circle r=\"" + Number(6 * u) +
                       "\" fill=\"none\" stroke=\"#555555\" stroke-width=\"" + Number(1.5 * u) +
                       "\" stroke-dasharray=\"" + Number(4 * u) + " " + Number(3 * u) + "\"/>",
                   "pause of 1 s or more, its time beside it"});
  }
  if (!marks.wheels.empty()) {
    key.push_back({"<line x1=\"0\" y1=\"" + Number(-6 * u) + "\" x2=\"0\" y2=\"" + Number(3 * u) +
                       "\" stroke=\"#333333\" stroke-width=\"" + Number(1.5 * u) +
                       "\"/><path fill=\"#333333\" d=\"M0 " + Number(7 * u) + "L" + Number(-4 * u) +
                       " " + Number(2 * u) + "L" + Number(4 * u) + " " + Number(2 * u) + "Z\"/>",
                   "wheel, the way the page moves (\u00D7 notches)"});
  }
  if (!marks.typed.empty()) {
    key.push_back({"<text x=\"" + Number(-8 * u) + "\" y=\"" + Number(4 * u) + "\" font-size=\"" +
                       Number(11 * u) + "\">Ab</text>",
                   "typed text, where it was typed"});
  }
  if (!marks.looks.empty()) {
    key.push_back({"<rect x=\"" + Number(-6 * u) + "\" y=\"" + Number(-6 * u) + "\" width=\"" +
                       Number(12 * u) + "\" height=\"" + Number(12 * u) +
                       "\" fill=\"#dddddd\" stroke=\"#333333\" stroke-width=\"" + Number(u) +
                       "\"/>",
                   "what the screen showed before a press"});
  }
  if (!marks.windows.empty()) {
    key.push_back({"<rect x=\"" + Number(-8 * u) + "\" y=\"" + Number(-5 * u) + "\" width=\"" +
                       Number(16 * u) + "\" height=\"" + Number(10 * u) +
                       "\" fill=\"none\" stroke=\"#6b6b6b\" stroke-width=\"" + Number(1.5 * u) +
                       "\"/>",
                   "a window of the recording"});
  }
  const double box_w = 260 * u;
  // The 2.2 spare rows hold the ramp and the margin. With u at 1, 4 lines and 3 key rows give 9.2
  // rows of 13.5, a height of 124.2.
  const double box_h = (std::size(lines) + key.size() + 2.2) * row;
  // In the corner where it hides the fewest places of the recording and no
  // mark or typed text; where every corner would hide one, in a strip added
  // below the screen's area.
  const LegendPlace place = PlaceLegend(frame, marks, placed, box_w, box_h);
  const double left = place.left;
  const double top = place.top;
  extra_height = place.extra_height;
  svg += "<g font-size=\"" + Number(font) + "\" fill=\"#111111\">\n";
  svg += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(box_w) +
         "\" height=\"" + Number(box_h) + "\" rx=\"" + Number(4 * u) +
         "\" fill=\"white\" fill-opacity=\"0.88\" stroke=\"#999999\" stroke-width=\"" + Number(u) +
         "\"/>\n";
  for (size_t i = 0; i < std::size(lines); ++i) {
    // The lines go in unescaped: the title was escaped when the list was built, and a second pass
    // would show its entities as text. The rest is fixed wording and numbers.
    svg += "<text x=\"" + Number(left + 8 * u) + "\" y=\"" + Number(top + row * (i + 1)) + "\"" +
           (i == 0 ? " font-weight=\"bold\"" : "") + ">" + lines[i] + "</text>\n";
  }
  for (size_t i = 0; i < key.size(); ++i) {
    const double y = top + row * (std::size(lines) + i + 1);
    // The translate moves an icon drawn around 0,0 into its column, 3.5 units above the baseline
    // so that it is level with the middle of the letters.
    svg += "<g transform=\"translate(" + Number(left + 16 * u) + " " + Number(y - 3.5 * u) +
           ")\">" + key[i].icon_at_origin + "</g><text x=\"" + Number(left + 30 * u) + "\" y=\"" +
           Number(y) + "\">" + XmlText(key[i].text) + "</text>\n";
  }
  // The ramp: the path's colours from its first move to its last.
  const double ramp_y = top + row * (std::size(lines) + key.size() + 0.6);
  // Each step is 5 units on but 5.2 wide, so the overlap hides seams. Dividing by 19 rather than
  // 20 makes the last step exactly 1, the end of the ramp.
  for (int step = 0; step < 20; ++step) {
    svg += "<rect x=\"" + Number(left + 8 * u + step * 5 * u) + "\" y=\"" + Number(ramp_y) +
           "\" width=\"" + Number(5.2 * u) + "\" height=\"" + Number(5 * u) + "\" fill=\"" +
           RampColour(step / 19.0) + "\"/>";
  }
  svg += "<text x=\"" + Number(left + 8 * u + 106 * u) + "\" y=\"" + Number(ramp_y + 5 * u) +
         "\" font-size=\"" + Number(9 * u) + "\">path: first move \u2192 last</text>\n";
  svg += "</g>\n";
}

}  // namespace

void RecordingPicture::Draw(const EventList& list, int& line) {
  for (int i = 0; i < list.Count(); ++i) {
    // Set before the line is drawn, so when DrawLine throws the caller knows which one failed,
    // counted from 1. Finish is then not reached.
    line = i + 1;
    DrawLine(list.Line(i));
  }
  Finish();
}

// Drawn in layers, the path lowest and the legend on top. The legend may
// need a strip below the screen's area: the size is written last.
std::string RecordingPicture::Svg(const std::string& title, int32_t screen_width,
                                  int32_t screen_height) const {
  const RecordingMarks& marks = collector_.Marks();
  PictureFrame frame = FrameFor(marks, screen_width, screen_height);
  // The order matters: text is placed against the first frame, and only then can the frame grow
  // around where it landed. The layers below take the grown frame.
  const std::vector<PlacedText> placed = PlaceTypedText(marks, frame);
  HoldEveryMark(frame, marks, placed, screen_width <= 0 || screen_height <= 0);
  std::string layers;
  layers.reserve(64 * 1024 + marks.path.size() * 8);
  DrawWindows(layers, marks, frame);
  DrawPath(layers, marks, frame);
  DrawRings(layers, marks, frame);
  DrawDrags(layers, marks, frame);
  DrawWheels(layers, marks, frame);
  DrawClicks(layers, marks, frame);
  DrawEnds(layers, marks, frame);
  DrawLooks(layers, marks, frame);
  DrawTypedText(layers, marks, frame, placed);
  int64_t extra_height = 0;
  DrawLegend(layers, marks, frame, placed, title, extra_height);

  const std::string w = std::to_string(frame.width);
  const std::string h = std::to_string(frame.height + extra_height);
  // The origin can be negative, for places left of or above 0:0. The viewBox takes it as it is, so
  // no mark has to be shifted; width and height equal the viewBox's, so one unit is one pixel.
  const std::string origin = std::to_string(frame.left) + " " + std::to_string(frame.top);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + origin + " " + w + " " + h +
         "\" width=\"" + w + "\" height=\"" + h +
         "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\">\n";
  svg += "<title>" + XmlText(title) + "</title>\n";
  svg += layers;
  svg += "</svg>\n";
  return svg;
}

}  // namespace tavilo
