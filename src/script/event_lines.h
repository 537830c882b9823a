#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "base/mouse_buttons.h"

namespace tavilo {

// Keywords and builders of the event lines; the recorder writes them and
// the player looks for the keywords.
inline constexpr const char* kMoveKeyword = "MOVE";
inline constexpr const char* kPauseKeyword = "PAUSE";
inline constexpr const char* kLeftClickKeyword = "LCLICK";
inline constexpr const char* kMiddleClickKeyword = "MCLICK";
inline constexpr const char* kRightClickKeyword = "RCLICK";
// A drag's press and release (recorded only when asked for): a button down
// or up at a place. No keyword contains another. The table of mouse
// buttons below lists which keywords each button has.
inline constexpr const char* kLeftDownKeyword = "LDOWN";
inline constexpr const char* kMiddleDownKeyword = "MDOWN";
inline constexpr const char* kRightDownKeyword = "RDOWN";
inline constexpr const char* kLeftUpKeyword = "LUP";
inline constexpr const char* kMiddleUpKeyword = "MUP";
inline constexpr const char* kRightUpKeyword = "RUP";

// The whole desk, beyond the window's mouse: keys, the two wheels and the
// side buttons. A line is one of these when the text before its first colon
// is exactly its keyword, in any case (script/event_line.h); that is decided
// before the keywords above are looked for anywhere in a line (key names
// hold "Pause", "Up" and "Down", and "HWHEEL" holds "WHEEL").
inline constexpr const char* kKeyDownKeyword = "KEYDOWN";
inline constexpr const char* kKeyUpKeyword = "KEYUP";
inline constexpr const char* kWheelKeyword = "WHEEL";
inline constexpr const char* kHorizontalWheelKeyword = "HWHEEL";
inline constexpr const char* kX1ClickKeyword = "X1CLICK";
inline constexpr const char* kX1DownKeyword = "X1DOWN";
inline constexpr const char* kX1UpKeyword = "X1UP";
inline constexpr const char* kX2ClickKeyword = "X2CLICK";
inline constexpr const char* kX2DownKeyword = "X2DOWN";
inline constexpr const char* kX2UpKeyword = "X2UP";
// The window the next lines were made in: "WINDOW:X:Y:W:H:CLASS:TITLE", its
// client area, class and title (the rest of the line). Read like the
// keywords above, so a title holding "MOVE" or "LCLICK" never moves or
// clicks.
inline constexpr const char* kWindowKeyword = "WINDOW";
// What the screen showed around the next press before it was pressed:
// "LOOK:X:Y:W:H:DATA" (script/look_data.h). Read like the keywords above.
inline constexpr const char* kLookKeyword = "LOOK";

// Motion as the hand made it, for programs that hold the pointer and read
// the mouse's own motion (games, 3D programs): "MOTION:DX:DY" moves the
// pointer by DX,DY from where it is, in the device's units. Read like the
// keywords above; it holds none of the keywords found anywhere in a line,
// so a reader that does not know it finds no kind in it.
inline constexpr const char* kMotionKeyword = "MOTION";
// A motion line moves at most this much on either axis, either way: a
// hand-edited line cannot spin a view for minutes. The recorder splits
// faster motion over several lines.
inline constexpr int32_t kMaxMotionStep = 65536;
// A press, release or click where the pointer is, as a relative
// recording writes them: "BUTTON:NAME:DOWN", ":UP" or ":CLICK", the button
// by its name in words (kMouseButtons: left, middle, right, back, forward).
// Read like the keywords above; it holds none of the keywords found
// anywhere in a line.
inline constexpr const char* kButtonKeyword = "BUTTON";
inline constexpr const char* kButtonDownWord = "DOWN";
inline constexpr const char* kButtonUpWord = "UP";
inline constexpr const char* kButtonClickWord = "CLICK";
// The wheels turned where the pointer is, as a relative recording writes
// them: "SCROLL:N" and "HSCROLL:N", N counted as in a wheel line. Read like
// the keywords above; they hold none of the keywords found anywhere in a
// line.
inline constexpr const char* kScrollKeyword = "SCROLL";
inline constexpr const char* kHorizontalScrollKeyword = "HSCROLL";

// How the picture marks a button's clicks.
enum class ButtonShape { Disc, Square, Diamond, TriangleBack, TriangleForward };

// The line format of every mouse button (base/mouse_buttons.h), one row
// each, in the order of the ids. The recorder, the player, the picture and
// `info` read this table; each desktop maps the ids to its own buttons, so a
// new button is an id, a row here and one in each desktop. The order
// matters: a sample that finds several buttons held records the last one,
// and a line that holds several keywords plays them in this order. A side
// button's lines are found by their leading keyword only.
struct MouseButton {
  const char* click;   // keyword of its click line
  const char* down;    // of its press line (a drag's start)
  const char* up;      // of its release line
  const char* colour;  // of its marks in the picture
  ButtonShape shape;
  const char* name;  // in words, in the picture's key
};
inline constexpr MouseButton kMouseButtons[] = {
    {kLeftClickKeyword, kLeftDownKeyword, kLeftUpKeyword, "#1f5fd6", ButtonShape::Disc, "left"},
    {kMiddleClickKeyword, kMiddleDownKeyword, kMiddleUpKeyword, "#1b8a3a", ButtonShape::Square,
     "middle"},
    {kRightClickKeyword, kRightDownKeyword, kRightUpKeyword, "#c62828", ButtonShape::Diamond,
     "right"},
    {kX1ClickKeyword, kX1DownKeyword, kX1UpKeyword, "#8d5a00", ButtonShape::TriangleBack, "back"},
    {kX2ClickKeyword, kX2DownKeyword, kX2UpKeyword, "#00838f", ButtonShape::TriangleForward,
     "forward"},
};
static_assert(std::size(kMouseButtons) == kMouseButtonCount, "a row for every button");

// "X:Y" in plain decimal, a leading minus for negative values.
inline std::string PositionText(int32_t x, int32_t y) {
  return std::to_string(x) + ":" + std::to_string(y);
}

inline std::string MoveLine(const std::string& position) {
  return std::string(kMoveKeyword) + ":" + position;
}
// Playback waits this much longer than a pause line says: a pause line holds
// the time since the previous written line less one tick.
inline constexpr int32_t kPauseLineExtraMilliseconds = 10;
inline std::string PauseLine(int32_t milliseconds) {
  return std::string(kPauseKeyword) + ":" + std::to_string(milliseconds);
}
// A click, press or release line.
inline std::string ClickLine(const std::string& keyword, const std::string& position) {
  return keyword + ":" + position;
}

// "BUTTON:NAME:DOWN" and the like, for button `button` (a row of
// kMouseButtons); `word` one of the three above.
std::string ButtonHereLine(int button, const char* word);

// "MOTION:DX:DY".
inline std::string MotionLine(int32_t dx, int32_t dy) {
  return std::string(kMotionKeyword) + ":" + std::to_string(dx) + ":" + std::to_string(dy);
}

// A wheel line turns at most this many notches either way: a hand-edited
// count of millions would turn the wheel for hours.
inline constexpr int32_t kMaxWheelNotches = 10000;

// "KEYDOWN:NAME" or "KEYUP:NAME".
inline std::string KeyLine(const char* keyword, const std::string& name) {
  return std::string(keyword) + ":" + name;
}
// "SCROLL:N" or "HSCROLL:N".
inline std::string ScrollLine(bool horizontal, int32_t notches) {
  return std::string(horizontal ? kHorizontalScrollKeyword : kScrollKeyword) + ":" +
         std::to_string(notches);
}
// "WHEEL:X:Y:N" or "HWHEEL:X:Y:N".
inline std::string WheelLine(const char* keyword, const std::string& position, int32_t notches) {
  return std::string(keyword) + ":" + position + ":" + std::to_string(notches);
}

// "WINDOW:X:Y:W:H:CLASS:TITLE". Whatever a window's program gives, the
// class and title are written as text a file can always hold and a line
// cannot be split by: well-formed UTF-8, no control characters (no NUL, no
// line break), at most kMaxWindowTextBytes each, cut between characters; a
// colon in the class becomes '_' (the class ends at its colon). A player
// compares live windows through the same rules, so a window matches its
// recording.
inline constexpr size_t kMaxWindowTextBytes = 4096;
// "WINDOW:NONE": the next places were made on the bare desktop, in no
// window, and play as recorded until the next WINDOW line.
inline constexpr const char* kNoWindowText = "NONE";
std::string NoWindowLine();
std::string WindowClassText(std::string_view window_class);
std::string WindowTitleText(std::string_view title);
std::string WindowLine(int32_t x, int32_t y, int32_t width, int32_t height,
                       std::string_view window_class, std::string_view title);

}  // namespace tavilo
