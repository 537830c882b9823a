#include "picture/recording_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "base/ascii_text.h"
#include "base/png_image.h"
#include "base/tavilo_error.h"
#include "input/key_names.h"
#include "script/event_lines.h"
#include "script/look_data.h"
#include "script/text_codec.h"

namespace tavilo {
namespace {

// What a key types: plain and with Shift, for the keys that type a symbol.
struct KeyText {
  const char* name;
  const char* plain;
  const char* shifted;
};
constexpr KeyText kKeyTexts[] = {
    {"space", " ", " "},
    {"Return", "\u23CE", "\u23CE"},
    {"KP_Enter", "\u23CE", "\u23CE"},
    {"Tab", "\u21E5", "\u21E4"},
    {"BackSpace", "\u232B", "\u232B"},
    {"Escape", "\u238B", "\u238B"},
    {"minus", "-", "_"},
    {"equal", "=", "+"},
    {"bracketleft", "[", "{"},
    {"bracketright", "]", "}"},
    {"backslash", "\\", "|"},
    {"semicolon", ";", ":"},
    {"apostrophe", "'", "\""},
    {"grave", "`", "~"},
    {"comma", ",", "<"},
    {"period", ".", ">"},
    {"slash", "/", "?"},
    {"1", "1", "!"},
    {"2", "2", "@"},
    {"3", "3", "#"},
    {"4", "4", "$"},
    {"5", "5", "%"},
    {"6", "6", "^"},
    {"7", "7", "&"},
    {"8", "8", "*"},
    {"9", "9", "("},
    {"0", "0", ")"},
    {"exclam", "!", "!"},
    {"at", "@", "@"},
    {"numbersign", "#", "#"},
    {"dollar", "$", "$"},
    {"percent", "%", "%"},
    {"asciicircum", "^", "^"},
    {"ampersand", "&", "&"},
    {"asterisk", "*", "*"},
    {"parenleft", "(", "("},
    {"parenright", ")", ")"},
    {"underscore", "_", "_"},
    {"plus", "+", "+"},
    {"colon", ":", ":"},
    {"quotedbl", "\"", "\""},
    {"less", "<", "<"},
    {"greater", ">", ">"},
    {"question", "?", "?"},
    {"bar", "|", "|"},
    {"asciitilde", "~", "~"},
    {"braceleft", "{", "{"},
    {"braceright", "}", "}"},
    {"KP_Add", "+", "+"},
    {"KP_Subtract", "-", "-"},
    {"KP_Multiply", "*", "*"},
    {"KP_Divide", "/", "/"},
    {"KP_Decimal", ".", "."},
};

// Modifiers other than Shift show as a prefix of the next key.
constexpr struct {
  const char* name;
  const char* prefix;
} kModifiers[] = {
    {"Control_L", "Ctrl+"}, {"Control_R", "Ctrl+"}, {"Alt_L", "Alt+"},
    {"Alt_R", "Alt+"},      {"Super_L", "Super+"},  {"Super_R", "Super+"},
};

bool IsShift(std::string_view name) {
  return SameKeyName(name, "Shift_L") || SameKeyName(name, "Shift_R");
}

// Text for XML: the five special characters as entities, characters XML
// forbids left out, and bytes that are not UTF-8 as "?".
std::string XmlText(std::string_view text) {
  const bool utf8 = IsValidUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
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
  if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0)
    result.resize(result.size() - 2);
  return result;
}

// The path's colour at `fraction` of the playback: blue, then purple, then
// orange, all dark enough for a light background and for print.
std::string RampColour(double fraction) {
  constexpr int kStops[3][3] = {{0x1f, 0x5f, 0xd6}, {0x8e, 0x2b, 0xb5}, {0xe0, 0x63, 0x1c}};
  fraction = std::clamp(fraction, 0.0, 1.0);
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
  const std::string colour = kMouseButtons[button].colour;
  switch (kMouseButtons[button].mark) {
    case ButtonMark::Disc:
      return "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(r) +
             "\" fill=\"" + colour + "\"/>";
    case ButtonMark::Square:
      return "<rect x=\"" + Number(x - r) + "\" y=\"" + Number(y - r) + "\" width=\"" +
             Number(2 * r) + "\" height=\"" + Number(2 * r) + "\" fill=\"" + colour + "\"/>";
    case ButtonMark::Diamond:
      return "<path d=\"M" + Number(x) + " " + Number(y - 1.3 * r) + "L" + Number(x + 1.3 * r) +
             " " + Number(y) + "L" + Number(x) + " " + Number(y + 1.3 * r) + "L" +
             Number(x - 1.3 * r) + " " + Number(y) + "Z\" fill=\"" + colour + "\"/>";
    case ButtonMark::TriangleBack:
    case ButtonMark::TriangleForward: {
      const double tip =
          kMouseButtons[button].mark == ButtonMark::TriangleBack ? -1.3 * r : 1.3 * r;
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

// The width of `text` at `font` units, a little more than it takes.
double TextWidth(const std::string& text, double font) {
  size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return static_cast<double>(characters) * font * 0.62;
}

// "1 drag", "2 drags".
std::string Count(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A wait as a person reads it: "2.5 s", "12 min", "24 h".
std::string Duration(uint64_t milliseconds) {
  const double seconds = static_cast<double>(milliseconds) / 1000.0;
  if (seconds < 60) return Number(seconds) + " s";
  if (seconds < 3600) return Number(seconds / 60) + " min";
  return Number(seconds / 3600) + " h";
}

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
  struct Box {
    double left, top, right, bottom;
  };
  explicit BoxGrid(double cell) : cell_(cell) {}

  void Add(const Box& box) {
    const size_t index = boxes_.size();
    boxes_.push_back(box);
    ForCells(box, [&](int64_t key) {
      cells_[key].push_back(index);
      return true;
    });
  }
  // Whether `box` overlaps none of the boxes added.
  bool Free(const Box& box) const {
    return ForCells(box, [&](int64_t key) {
      const auto cell = cells_.find(key);
      if (cell == cells_.end()) return true;
      for (const size_t index : cell->second) {
        const Box& other = boxes_[index];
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
  bool ForCells(const Box& box, Each each) const {
    const auto cell = [this](double at) { return static_cast<int64_t>(std::floor(at / cell_)); };
    for (int64_t x = cell(box.left); x <= cell(box.right); ++x) {
      for (int64_t y = cell(box.top); y <= cell(box.bottom); ++y) {
        if (!each(x * 0x100000 + y)) return false;
      }
    }
    return true;
  }

  double cell_;
  std::vector<Box> boxes_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

// The room a click's mark (of radius r) and its number take around its
// place, and a wheel's arrow and count: what typed text does not cover and
// what the canvas holds.
BoxGrid::Box ClickRoom(double x, double y, double r, double u) {
  return {x - 1.4 * r, y - 1.2 * r - 12 * u, x + 1.4 * r + 24 * u, y + 1.4 * r};
}
BoxGrid::Box WheelRoom(double x, double y, double u) {
  return {x - 20 * u, y - 20 * u, x + 40 * u, y + 20 * u};
}

}  // namespace

void RecordingPicture::Extend(Point at) {
  bounds_.Note(at.x, at.y);
}

void RecordingPicture::SetCursorPos(int32_t x, int32_t y) {
  const Point at{x, y};
  const bool moved = path_.empty() || at.x != pointer_.x || at.y != pointer_.y;
  pointer_ = at;
  Extend(at);
  if (!moved) return;
  ++places_;
  label_open_ = false;
  // A path too long to keep keeps every other place, and from then on
  // every other one of those that come: a picture's worth, in bounded
  // memory, whatever the recording's length.
  if (++since_kept_ < path_stride_ && !path_.empty()) return;
  since_kept_ = 0;
  path_.push_back({at, time_});
  if (path_.size() < kMostPathPoints) return;
  size_t kept = 0;
  for (size_t i = 0; i < path_.size(); i += 2) path_[kept++] = path_[i];
  path_.resize(kept);
  path_stride_ *= 2;
}

void RecordingPicture::Sleep(uint64_t milliseconds) {
  time_ += milliseconds;
  if (milliseconds >= kLongPauseMilliseconds) rings_.push_back({pointer_, milliseconds});
}

void RecordingPicture::Type(const std::string& text) {
  if (!label_open_ || labels_.empty()) {
    labels_.push_back({pointer_, {}});
    label_open_ = true;
  }
  labels_.back().text += text;
}

bool RecordingPicture::KeyEvent(std::string_view name, bool down) {
  if (!IsKeyName(name)) return false;
  ++key_lines_;
  if (!down) {
    keys_down_.Release(name);
    return true;
  }
  keys_down_.Press(name);
  if (IsShift(name) || SameKeyName(name, "Caps_Lock")) return true;
  for (const auto& modifier : kModifiers) {
    if (SameKeyName(name, modifier.name)) return true;
  }
  bool shift = false;
  std::string prefix;
  for (const std::string& key : keys_down_.Values()) {
    shift = shift || IsShift(key);
    for (const auto& modifier : kModifiers) {
      if (SameKeyName(key, modifier.name) && prefix.find(modifier.prefix) == std::string::npos) {
        prefix += modifier.prefix;
      }
    }
  }
  std::string text;
  const std::string key = CanonicalKeyName(name);
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
    text = std::string(1, shift ? UpperAscii(key[0]) : key[0]);
  } else {
    for (const KeyText& key_text : kKeyTexts) {
      if (SameKeyName(name, key_text.name)) text = shift ? key_text.shifted : key_text.plain;
    }
    if (text.empty()) text = "\u2039" + key + "\u203A";  // <F5>
  }
  Type(prefix.empty() ? text : "\u2039" + prefix + text + "\u203A");
  return true;
}

void RecordingPicture::Draw(const EventList& list, int& line) {
  for (int i = 0; i < list.Count(); ++i) {
    line = i + 1;
    DrawLine(list.Line(i));
  }
  Finish();
}

void RecordingPicture::DrawLine(const ReadLine& line) {
  if (buttons_down_.empty()) buttons_down_.resize(kMouseButtonCount);
  for (const LineStep& step : line.steps) VisitStep(line, step, *this);
}

void RecordingPicture::Wait(const WaitStep& step) {
  if (step.milliseconds >= 0) Sleep(static_cast<uint32_t>(step.milliseconds));
}

void RecordingPicture::Move(const MoveStep& step) {
  SetCursorPos(step.x, step.y);
}

void RecordingPicture::Button(const ButtonStep& step) {
  SetCursorPos(step.x, step.y);
  if (step.action == StepAction::Press) {
    buttons_down_[static_cast<size_t>(step.button)] = {true, pointer_};
  } else if (step.action == StepAction::Release) {
    EndDrag(step.button);
  } else {
    clicks_.push_back({pointer_, step.button});
    label_open_ = false;
  }
}

void RecordingPicture::Key(const KeyStep& step) {
  if (!KeyEvent(step.name, step.down))
    throw TaviloError(NotAKeyMessage(step.name), ErrorKind::Line);
}

void RecordingPicture::Wheel(const WheelStep& step) {
  SetCursorPos(step.x, step.y);
  if (step.notches != 0) Turn(step.horizontal, step.notches);
}

// A window drawn once for each place and size it was recorded at.
// A look is shown beside its click, so a person sees what the run waits for.
void RecordingPicture::Look(const LookStep& step) {
  RgbImage picture;
  std::string why;
  if (!DecodeLookData(step.data, step.width, step.height, picture, why)) {
    throw TaviloError(why, ErrorKind::Line);
  }
  looks_.push_back({{step.x, step.y}, step.width, step.height, PngDataUri(picture)});
}

void RecordingPicture::DrawLooks(std::string& svg, const Frame& frame) const {
  if (looks_.empty()) return;
  const double u = frame.u;
  svg += "<g stroke=\"#333333\" stroke-width=\"" + Number(u) + "\" fill=\"none\">\n";
  for (const LookMark& look : looks_) {
    // Right of its place, which its click covers.
    const double x = look.at.x + look.width + 4 * u;
    const double y = look.at.y;
    svg += "<image x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(look.width) +
           "\" height=\"" + Number(look.height) + "\" href=\"" + look.uri + "\"/><rect x=\"" +
           Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(look.width) + "\" height=\"" +
           Number(look.height) + "\"/>\n";
  }
  svg += "</g>\n";
}

void RecordingPicture::Window(const WindowStep& place) {
  if (place.none) return;  // the bare desktop has no outline
  for (const WindowMark& window : windows_) {
    if (window.at.x == place.x && window.at.y == place.y && window.width == place.width &&
        window.height == place.height && window.window_class == place.window_class &&
        window.title == place.title) {
      return;
    }
  }
  windows_.push_back({{place.x, place.y},
                      place.width,
                      place.height,
                      std::string(place.window_class),
                      std::string(place.title)});
  const auto far = [](int32_t from, int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + size, INT32_MAX));
  };
  Extend({place.x, place.y});
  Extend({far(place.x, place.width), far(place.y, place.height)});
}

void RecordingPicture::Finish() {
  if (buttons_down_.empty()) return;
  for (int button = 0; button < kMouseButtonCount; ++button) EndDrag(button);
}

void RecordingPicture::EndDrag(int button) {
  Down& down = buttons_down_[static_cast<size_t>(button)];
  if (!down.down) return;
  down.down = false;
  drags_.push_back({down.at, pointer_, button});
  label_open_ = false;
}

// Turns in a row at one place, one way, are one arrow with their count.
void RecordingPicture::Turn(bool horizontal, int32_t notches) {
  if (!wheels_.empty() && wheel_places_ == places_) {
    WheelMark& last = wheels_.back();
    if (last.horizontal == horizontal && last.at.x == pointer_.x && last.at.y == pointer_.y &&
        (last.notches > 0) == (notches > 0)) {
      last.notches = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{last.notches} + notches, INT32_MIN, INT32_MAX));
      return;
    }
  }
  wheels_.push_back({pointer_, horizontal, notches});
  wheel_places_ = places_;
  label_open_ = false;
}

// The picture's size: the screen's when given, else the smallest 16:9 or 4:3
// area from 0:0 that holds every place, and at least a small screen's worth
// so that a recording of few or no places (keys only) has room for its
// legend.
RecordingPicture::Frame RecordingPicture::FrameFor(int32_t screen_width,
                                                   int32_t screen_height) const {
  const int64_t left = bounds_.any ? std::min<int64_t>(0, bounds_.left) : 0;
  const int64_t top = bounds_.any ? std::min<int64_t>(0, bounds_.top) : 0;
  Frame frame{left, top, int64_t{screen_width} - left, int64_t{screen_height} - top, 1};
  if (screen_width <= 0 || screen_height <= 0) {
    const int64_t need_x =
        std::max<int64_t>(bounds_.any ? bounds_.right - left : 0, kSmallestWidth);
    const int64_t need_y =
        std::max<int64_t>(bounds_.any ? bounds_.bottom - top : 0, kSmallestHeight);
    OwnShape(need_x, need_y, frame.width, frame.height);
  }
  // Sizes follow the picture, so a mark looks alike on any screen.
  frame.u = std::max<double>(std::max(frame.width, frame.height), 1000) / 1000.0;
  return frame;
}

// A ring grows with the wait and never outgrows a quarter of the picture.
double RecordingPicture::RingRadius(const Ring& ring, const Frame& frame) const {
  const double largest = std::max(12 * frame.u, std::min(frame.width, frame.height) / 4.0);
  return std::min((8 + 6 * std::sqrt(ring.milliseconds / 1000.0)) * frame.u, largest);
}

// Drawn in layers, the path lowest and the legend on top. The legend may
// need a strip below the screen's area: the size is written last.
std::string RecordingPicture::Svg(const std::string& title, int32_t screen_width,
                                  int32_t screen_height) const {
  Frame frame = FrameFor(screen_width, screen_height);
  const std::vector<PlacedLabel> placed = PlaceLabels(frame);
  HoldEveryMark(frame, placed, screen_width <= 0 || screen_height <= 0);
  std::string layers;
  layers.reserve(64 * 1024 + path_.size() * 8);
  DrawWindows(layers, frame);
  DrawPath(layers, frame);
  DrawRings(layers, frame);
  DrawDrags(layers, frame);
  DrawWheels(layers, frame);
  DrawClicks(layers, frame);
  DrawEnds(layers, frame);
  DrawLooks(layers, frame);
  DrawLabels(layers, frame, placed);
  int64_t extra_height = 0;
  DrawLegend(layers, frame, title, extra_height);

  const std::string w = std::to_string(frame.width);
  const std::string h = std::to_string(frame.height + extra_height);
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

// Each window's client area as recorded: a grey outline, its title above it
// (inside it at the picture's top edge), below everything else.
void RecordingPicture::DrawWindows(std::string& svg, const Frame& frame) const {
  if (windows_.empty()) return;
  const double u = frame.u;
  svg += "<g fill=\"none\" stroke=\"#6b6b6b\" stroke-width=\"" + Number(1.5 * u) + "\">\n";
  for (const WindowMark& window : windows_) {
    svg += "<rect x=\"" + std::to_string(window.at.x) + "\" y=\"" + std::to_string(window.at.y) +
           "\" width=\"" + std::to_string(window.width) + "\" height=\"" +
           std::to_string(window.height) + "\"/>\n";
  }
  svg += "</g>\n";
  svg += "<g font-size=\"" + Number(11 * u) + "\" fill=\"#444444\">\n";
  for (const WindowMark& window : windows_) {
    const bool inside = window.at.y - 16 * u < frame.top;
    svg += "<text x=\"" + Number(window.at.x + 2 * u) + "\" y=\"" +
           Number(window.at.y + (inside ? 13 : -4) * u) + "\">" + XmlText(window.title) + " (" +
           XmlText(window.window_class) + ")</text>\n";
  }
  svg += "</g>\n";
}

void RecordingPicture::DrawPath(std::string& svg, const Frame& frame) const {
  const double u = frame.u;
  // The path, in pieces whose colour runs from the first moment to the last.
  // Points on one straight line are merged into one step.
  const size_t pieces = std::min<size_t>(64, std::max<size_t>(1, path_.size() / 2));
  const size_t per_piece = path_.size() / pieces + 1;
  svg += "<g fill=\"none\" stroke-width=\"" + Number(2 * u) +
         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
  for (size_t start = 0; start + 1 < path_.size(); start += per_piece) {
    const size_t end = std::min(path_.size() - 1, start + per_piece);
    // The colours run over the path's own time, as the legend's bar does.
    const uint64_t span = path_.back().time - path_.front().time;
    // Each piece takes the colour of its middle.
    const double middle =
        static_cast<double>(path_[start].time + path_[end].time) / 2 - path_.front().time;
    const double fraction =
        span > 0 ? middle / static_cast<double>(span)
                 : static_cast<double>(start + end) / 2 / static_cast<double>(path_.size());
    svg += "<path stroke=\"" + RampColour(fraction) + "\" d=\"M" +
           std::to_string(path_[start].at.x) + " " + std::to_string(path_[start].at.y);
    int64_t step_x = 0;
    int64_t step_y = 0;
    const auto flush = [&] {
      if (step_x == 0 && step_y == 0) return;
      svg += "l" + std::to_string(step_x) + " " + std::to_string(step_y);
      step_x = step_y = 0;
    };
    for (size_t i = start + 1; i <= end; ++i) {
      const int64_t dx = int64_t{path_[i].at.x} - path_[i - 1].at.x;
      const int64_t dy = int64_t{path_[i].at.y} - path_[i - 1].at.y;
      const bool same_line = step_x * dy == step_y * dx && step_x * dx + step_y * dy > 0;
      if (!same_line) flush();
      step_x += dx;
      step_y += dy;
    }
    flush();
    svg += "\"/>\n";
  }
  svg += "</g>\n";
}

void RecordingPicture::DrawRings(std::string& svg, const Frame& frame) const {
  const double u = frame.u;
  const int64_t width = frame.width;
  const int64_t height = frame.height;
  // Long pauses: rings that grow with the wait.
  svg += "<g fill=\"none\" stroke=\"#555555\" stroke-width=\"" + Number(1.5 * u) +
         "\" stroke-dasharray=\"" + Number(4 * u) + " " + Number(3 * u) + "\">\n";
  // Its time is beside it.
  for (const Ring& ring : rings_) {
    svg += "<circle cx=\"" + std::to_string(ring.at.x) + "\" cy=\"" + std::to_string(ring.at.y) +
           "\" r=\"" + Number(RingRadius(ring, frame)) + "\"/>\n";
  }
  svg += "</g>\n";
  svg += "<g font-size=\"" + Number(9 * u) + "\" fill=\"#555555\">\n";
  for (const Ring& ring : rings_) {
    const double radius = RingRadius(ring, frame) * 0.72;
    const double left = static_cast<double>(frame.left);
    const double top = static_cast<double>(frame.top);
    // Above right of its place, or above left where a wheel's count is.
    const bool wheel_there = WheelNear(ring.at, 24 * u);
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

void RecordingPicture::DrawDrags(std::string& svg, const Frame& frame) const {
  const double u = frame.u;
  // Drags: a thick stroke from the press to the release.
  svg += "<g stroke-width=\"" + Number(8 * u) +
         "\" stroke-linecap=\"round\" stroke-opacity=\"0.55\">\n";
  for (const Drag& drag : drags_) {
    svg += "<line x1=\"" + std::to_string(drag.from.x) + "\" y1=\"" + std::to_string(drag.from.y) +
           "\" x2=\"" + std::to_string(drag.to.x) + "\" y2=\"" + std::to_string(drag.to.y) +
           "\" stroke=\"" + kMouseButtons[drag.button].colour + "\"/>\n";
  }
  svg += "</g>\n";
}

void RecordingPicture::DrawWheels(std::string& svg, const Frame& frame) const {
  const double u = frame.u;
  // Wheel notches: an arrow the way the page moves, with the count.
  svg += "<g stroke=\"#333333\" fill=\"#333333\" stroke-width=\"" + Number(1.5 * u) + "\">\n";
  for (const WheelMark& wheel : wheels_) {
    const double length = 14 * u;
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
    const double uy = dy / length;
    svg += "<path stroke=\"none\" d=\"M" + Number(x + dx + ux * head) + " " +
           Number(y + dy + uy * head) + "L" + Number(x + dx - uy * head) + " " +
           Number(y + dy + ux * head) + "L" + Number(x + dx + uy * head) + " " +
           Number(y + dy - ux * head) + "Z\"/>";
    if (wheel.notches > 1 || wheel.notches < -1) {
      svg += "<text stroke=\"none\" x=\"" + Number(x + 6 * u) + "\" y=\"" + Number(y - 4 * u) +
             "\" font-size=\"" + Number(10 * u) + "\">\u00D7" +
             std::to_string(std::abs(int64_t{wheel.notches})) + "</text>";
    }
    svg += "\n";
  }
  svg += "</g>\n";
}

void RecordingPicture::DrawClicks(std::string& svg, const Frame& frame) const {
  const double u = frame.u;
  const int64_t width = frame.width;
  const int64_t height = frame.height;
  // Clicks: each button its own colour and shape, numbered in playing order.
  // A mark at the picture's edge is drawn whole, just inside it.
  svg += "<g stroke=\"white\" stroke-width=\"" + Number(1.5 * u) + "\">\n";
  const double r = kClickRadius * u;
  const auto inside = [](double at, int64_t from, double size, double room) {
    return size > 2 * room ? std::clamp(at, from + room, from + size - room) : at;
  };
  for (size_t i = 0; i < clicks_.size(); ++i) {
    const Mark& click = clicks_[i];
    const double x = inside(click.at.x, frame.left, static_cast<double>(width), 1.4 * r);
    const double y = inside(click.at.y, frame.top, static_cast<double>(height), 1.4 * r);
    const std::string colour = kMouseButtons[click.button].colour;
    svg += ClickShape(click.button, x, y, r);
    svg += "<text x=\"" + Number(x + 1.4 * r) + "\" y=\"" + Number(y - 1.2 * r) +
           "\" font-size=\"" + Number(10 * u) + "\" font-weight=\"bold\" fill=\"" + colour +
           "\" paint-order=\"stroke\">" + std::to_string(i + 1) + "</text>\n";
  }
  svg += "</g>\n";
}

std::vector<RecordingPicture::PlacedLabel> RecordingPicture::PlaceLabels(const Frame& frame) const {
  const double u = frame.u;
  const double font = 13 * u;
  const double r = kClickRadius * u;
  // What a label must not cover: the click and wheel marks, and the labels
  // placed before it.
  BoxGrid taken(100 * u);
  for (const Mark& click : clicks_) taken.Add(ClickRoom(click.at.x, click.at.y, r, u));
  for (const WheelMark& wheel : wheels_) taken.Add(WheelRoom(wheel.at.x, wheel.at.y, u));
  std::vector<PlacedLabel> placed;
  for (const Label& label : labels_) {
    const double w = TextWidth(label.text, font);
    // Below right of its place, then above right, below left, above left,
    // then further down; the first that covers nothing.
    const double offsets[][2] = {{10, 18}, {10, -10}, {-10, 18}, {-10, -10}, {10, 36}, {10, -28}};
    PlacedLabel best{};
    for (size_t i = 0; i < std::size(offsets); ++i) {
      const double x =
          offsets[i][0] > 0 ? label.at.x + offsets[i][0] * u : label.at.x + offsets[i][0] * u - w;
      const double y = label.at.y + offsets[i][1] * u;
      const PlacedLabel candidate{x, y, x, y - font, x + w, y + 0.3 * font};
      if (i == 0) best = candidate;
      if (taken.Free({candidate.left, candidate.top, candidate.right, candidate.bottom})) {
        best = candidate;
        break;
      }
    }
    taken.Add({best.left, best.top, best.right, best.bottom});
    placed.push_back(best);
  }
  return placed;
}

bool RecordingPicture::WheelNear(Point at, double room) const {
  for (const WheelMark& wheel : wheels_) {
    if (std::abs(wheel.at.x - at.x) < room && std::abs(wheel.at.y - at.y) < room) return true;
  }
  return false;
}

void RecordingPicture::HoldEveryMark(Frame& frame, const std::vector<PlacedLabel>& labels,
                                     bool keep_shape) const {
  const double u = frame.u;
  const double r = kClickRadius * u;
  double left = static_cast<double>(frame.left);
  double top = static_cast<double>(frame.top);
  double right = left + static_cast<double>(frame.width);
  double bottom = top + static_cast<double>(frame.height);
  const auto hold = [&](double x0, double y0, double x1, double y1) {
    left = std::min(left, x0);
    top = std::min(top, y0);
    right = std::max(right, x1);
    bottom = std::max(bottom, y1);
  };
  const auto hold_room = [&](const BoxGrid::Box& room) {
    hold(room.left, room.top, room.right, room.bottom);
  };
  for (const Mark& click : clicks_) hold_room(ClickRoom(click.at.x, click.at.y, r, u));
  for (const Ring& ring : rings_) {
    const double radius = RingRadius(ring, frame);
    // Its time is above right of it, or above left where a wheel's count is.
    const double label_left = WheelNear(ring.at, 24 * u) ? 0.72 * radius + 36 * u : 0;
    hold(ring.at.x - std::max(radius, label_left), ring.at.y - radius - 10 * u,
         ring.at.x + radius + 36 * u, ring.at.y + radius);
  }
  for (const WheelMark& wheel : wheels_) hold_room(WheelRoom(wheel.at.x, wheel.at.y, u));
  for (const PlacedLabel& label : labels) hold(label.left, label.top, label.right, label.bottom);
  for (const LookMark& look : looks_) {
    hold(look.at.x, look.at.y, look.at.x + 2 * look.width + 6 * u, look.at.y + look.height + u);
  }
  for (const Drag& drag : drags_) {
    hold(std::min(drag.from.x, drag.to.x) - 5 * u, std::min(drag.from.y, drag.to.y) - 5 * u,
         std::max(drag.from.x, drag.to.x) + 5 * u, std::max(drag.from.y, drag.to.y) + 5 * u);
  }
  for (const WindowMark& window : windows_) {
    const double title = TextWidth(window.title + " (" + window.window_class + ")", 11 * u);
    hold(window.at.x - u, window.at.y - 16 * u, window.at.x + std::max<double>(window.width, title),
         window.at.y + window.height + u);
  }
  if (!path_.empty()) {
    for (const PathPoint* end : {&path_.front(), &path_.back()}) {
      hold(end->at.x - 6 * u, end->at.y - 6 * u, end->at.x + 56 * u, end->at.y + 20 * u);
    }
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

void RecordingPicture::DrawLabels(std::string& svg, const Frame& frame,
                                  const std::vector<PlacedLabel>& placed) const {
  const double u = frame.u;
  // Typed keys: a label where they were typed.
  svg += "<g font-size=\"" + Number(13 * u) +
         "\" fill=\"#111111\" stroke=\"white\" stroke-width=\"" + Number(3 * u) +
         "\" paint-order=\"stroke\">\n";
  for (size_t i = 0; i < labels_.size(); ++i) {
    svg += "<text x=\"" + Number(placed[i].x) + "\" y=\"" + Number(placed[i].y) +
           "\" xml:space=\"preserve\">" + XmlText(labels_[i].text) + "</text>\n";
  }
  svg += "</g>\n";
}

void RecordingPicture::DrawEnds(std::string& svg, const Frame& frame) const {
  if (path_.empty()) return;
  const double u = frame.u;
  const Point start = path_.front().at;
  const Point end = path_.back().at;
  svg += "<g font-size=\"" + Number(10 * u) + "\" fill=\"#111111\">\n";
  svg += StartMark(start.x, start.y, u) + "<text x=\"" + Number(start.x + 8 * u) + "\" y=\"" +
         Number(start.y + 16 * u) + "\">start</text>\n";
  // Below it, as the start's; where the path ends where it began, beside it.
  const bool same = end.x == start.x && end.y == start.y;
  svg += EndMark(end.x, end.y, u) + "<text x=\"" + Number(end.x + (same ? 34 : 8) * u) + "\" y=\"" +
         Number(end.y + 16 * u) + "\">end</text>\n";
  svg += "</g>\n";
}

// How much a legend box at left, top of box_w x box_h would hide: the places
// of the path it covers, or SIZE_MAX when it would cover a mark (a click, a
// drag, a wheel arrow, a ring or typed text, each with the room its shape
// and its text take around its place).
size_t RecordingPicture::LegendCover(const Frame& frame, double left, double top, double box_w,
                                     double box_h) const {
  const double u = frame.u;
  const double r = kClickRadius * u;
  const auto near = [&](Point at, double room) {
    return at.x >= left - room && at.x <= left + box_w + room && at.y >= top - room &&
           at.y <= top + box_h + room;
  };
  size_t count = 0;
  for (const PathPoint& point : path_) count += near(point.at, 0) ? 1 : 0;
  size_t marks = 0;
  // Each mark with the room its shape and its text take around its place.
  for (const Mark& click : clicks_) marks += near(click.at, 1.4 * r + 14 * u) ? 1 : 0;
  for (const Drag& drag : drags_) {
    for (int k = 0; k <= 8; ++k) {
      const Point along{
          drag.from.x + static_cast<int32_t>((int64_t{drag.to.x} - drag.from.x) * k / 8),
          drag.from.y + static_cast<int32_t>((int64_t{drag.to.y} - drag.from.y) * k / 8)};
      marks += near(along, 4 * u) ? 1 : 0;
    }
  }
  for (const WheelMark& wheel : wheels_) marks += near(wheel.at, 24 * u) ? 1 : 0;
  if (!path_.empty()) {
    marks += near(path_.front().at, 20 * u) ? 1 : 0;
    marks += near(path_.back().at, 20 * u) ? 1 : 0;
  }
  for (const Ring& ring : rings_) marks += near(ring.at, RingRadius(ring, frame) + 28 * u) ? 1 : 0;
  for (const Label& label : labels_) {
    const double text_width = static_cast<double>(label.text.size()) * 7 * u + 10 * u;
    marks += near(label.at, text_width) ? 1 : 0;
  }
  // A window's title, from its corner rightwards.
  for (const WindowMark& window : windows_) {
    const double text_width =
        static_cast<double>(window.title.size() + window.window_class.size() + 3) * 6.5 * u;
    for (double along = 0; along <= text_width; along += 10 * u) {
      marks += near({static_cast<int32_t>(window.at.x + along), window.at.y}, 14 * u) ? 1 : 0;
    }
  }
  return marks > 0 ? SIZE_MAX : count;
}

void RecordingPicture::DrawLegend(std::string& svg, const Frame& frame, const std::string& title,
                                  int64_t& extra_height) const {
  const double u = frame.u;
  const int64_t width = frame.width;
  const int64_t height = frame.height;
  // The legend: what, how long, how many of each.
  const std::string lines[] = {
      XmlText(title),
      "playback time " + Number(static_cast<double>(time_) / 1000.0) + " s",
      Count(places_, "place", "places") + ", " + Count(clicks_.size(), "click", "clicks") + ", " +
          Count(drags_.size(), "drag", "drags") + ", " +
          Count(wheels_.size(), "wheel mark", "wheel marks"),
      Count(static_cast<size_t>(key_lines_), "key line", "key lines") + ", " +
          Count(rings_.size(), "pause", "pauses") + " of 1 s or more" +
          (windows_.empty() ? "" : ", " + Count(windows_.size(), "window", "windows")),
  };
  const double font = 10 * u;
  const double row = font * 1.35;
  // The key: each kind of mark the picture holds, drawn as it is drawn
  // there, with what it means. `icon` draws it centred at x, y.
  struct KeyRow {
    std::string icon_at_origin;  // drawn with its centre at 0,0
    std::string text;
  };
  std::vector<KeyRow> key;
  if (!path_.empty()) {
    key.push_back({StartMark(0, 0, u) + EndMark(50 * u, 0, u) + "<text x=\"" + Number(58 * u) +
                       "\" y=\"" + Number(3.5 * u) + "\">end of the path</text>",
                   "start"});
  }
  bool clicked[kMouseButtonCount] = {};
  for (const Mark& click : clicks_) clicked[click.button] = true;
  for (int b = 0; b < kMouseButtonCount; ++b) {
    if (clicked[b]) {
      key.push_back({ClickShape(b, 0, 0, 4.5 * u),
                     std::string(kMouseButtons[b].name) + " click (numbered in playing order)"});
    }
  }
  if (!drags_.empty()) {
    key.push_back({"<line x1=\"" + Number(-8 * u) + "\" y1=\"0\" x2=\"" + Number(8 * u) +
                       "\" y2=\"0\" stroke-width=\"" + Number(6 * u) +
                       "\" stroke-linecap=\"round\" stroke-opacity=\"0.55\" stroke=\"" +
                       kMouseButtons[drags_.front().button].colour + "\"/>",
                   "drag: pressed, moved, let go"});
  }
  if (!rings_.empty()) {
    key.push_back({"<circle r=\"" + Number(6 * u) +
                       "\" fill=\"none\" stroke=\"#555555\" stroke-width=\"" + Number(1.5 * u) +
                       "\" stroke-dasharray=\"" + Number(4 * u) + " " + Number(3 * u) + "\"/>",
                   "pause of 1 s or more, its time beside it"});
  }
  if (!wheels_.empty()) {
    key.push_back({"<line x1=\"0\" y1=\"" + Number(-6 * u) + "\" x2=\"0\" y2=\"" + Number(3 * u) +
                       "\" stroke=\"#333333\" stroke-width=\"" + Number(1.5 * u) +
                       "\"/><path fill=\"#333333\" d=\"M0 " + Number(7 * u) + "L" + Number(-4 * u) +
                       " " + Number(2 * u) + "L" + Number(4 * u) + " " + Number(2 * u) + "Z\"/>",
                   "wheel, the way the page moves (\u00D7 notches)"});
  }
  if (!labels_.empty()) {
    key.push_back({"<text x=\"" + Number(-8 * u) + "\" y=\"" + Number(4 * u) + "\" font-size=\"" +
                       Number(11 * u) + "\">Ab</text>",
                   "typed text, where it was typed"});
  }
  if (!looks_.empty()) {
    key.push_back({"<rect x=\"" + Number(-6 * u) + "\" y=\"" + Number(-6 * u) + "\" width=\"" +
                       Number(12 * u) + "\" height=\"" + Number(12 * u) +
                       "\" fill=\"#dddddd\" stroke=\"#333333\" stroke-width=\"" + Number(u) +
                       "\"/>",
                   "what the screen showed before a press"});
  }
  if (!windows_.empty()) {
    key.push_back({"<rect x=\"" + Number(-8 * u) + "\" y=\"" + Number(-5 * u) + "\" width=\"" +
                       Number(16 * u) + "\" height=\"" + Number(10 * u) +
                       "\" fill=\"none\" stroke=\"#6b6b6b\" stroke-width=\"" + Number(1.5 * u) +
                       "\"/>",
                   "a window of the recording"});
  }
  const double box_w = 260 * u;
  const double box_h = (std::size(lines) + key.size() + 2.2) * row;
  // In the corner where it hides the fewest places of the recording and no
  // mark or typed text; where every corner would hide one, in a strip added
  // below the screen's area.
  const double margin = 8 * u;
  const double x0 = static_cast<double>(frame.left);
  const double y0 = static_cast<double>(frame.top);
  const double corners[4][2] = {{x0 + margin, y0 + margin},
                                {x0 + width - box_w - margin, y0 + margin},
                                {x0 + margin, y0 + height - box_h - margin},
                                {x0 + width - box_w - margin, y0 + height - box_h - margin}};
  double left = corners[0][0];
  double top = corners[0][1];
  size_t fewest = LegendCover(frame, left, top, box_w, box_h);
  for (const auto& corner : corners) {
    const size_t count = LegendCover(frame, corner[0], corner[1], box_w, box_h);
    if (count < fewest) {
      fewest = count;
      left = corner[0];
      top = corner[1];
    }
  }
  if (fewest == SIZE_MAX) {
    left = x0 + margin;
    top = y0 + static_cast<double>(height) + margin;
    extra_height = static_cast<int64_t>(std::ceil(box_h + 2 * margin));
  }
  svg += "<g font-size=\"" + Number(font) + "\" fill=\"#111111\">\n";
  svg += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(box_w) +
         "\" height=\"" + Number(box_h) + "\" rx=\"" + Number(4 * u) +
         "\" fill=\"white\" fill-opacity=\"0.88\" stroke=\"#999999\" stroke-width=\"" + Number(u) +
         "\"/>\n";
  for (size_t i = 0; i < std::size(lines); ++i) {
    svg += "<text x=\"" + Number(left + 8 * u) + "\" y=\"" + Number(top + row * (i + 1)) + "\"" +
           (i == 0 ? " font-weight=\"bold\"" : "") + ">" + lines[i] + "</text>\n";
  }
  for (size_t i = 0; i < key.size(); ++i) {
    const double y = top + row * (std::size(lines) + i + 1);
    svg += "<g transform=\"translate(" + Number(left + 16 * u) + " " + Number(y - 3.5 * u) +
           ")\">" + key[i].icon_at_origin + "</g><text x=\"" + Number(left + 30 * u) + "\" y=\"" +
           Number(y) + "\">" + XmlText(key[i].text) + "</text>\n";
  }
  // The ramp: the path's colours from its first move to its last.
  const double ramp_y = top + row * (std::size(lines) + key.size() + 0.6);
  for (int step = 0; step < 20; ++step) {
    svg += "<rect x=\"" + Number(left + 8 * u + step * 5 * u) + "\" y=\"" + Number(ramp_y) +
           "\" width=\"" + Number(5.2 * u) + "\" height=\"" + Number(5 * u) + "\" fill=\"" +
           RampColour(step / 19.0) + "\"/>";
  }
  svg += "<text x=\"" + Number(left + 8 * u + 106 * u) + "\" y=\"" + Number(ramp_y + 5 * u) +
         "\" font-size=\"" + Number(9 * u) + "\">path: first move \u2192 last</text>\n";
  svg += "</g>\n";
}

}  // namespace tavilo
