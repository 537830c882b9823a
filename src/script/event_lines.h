#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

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
// buttons (input/mouse_buttons.h) lists which keywords each button has.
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

// How the picture marks a button's clicks.
enum class ButtonMark { Disc, Square, Diamond, TriangleBack, TriangleForward };

// Every mouse button a recording knows, one row each: left, middle, right,
// then the two side buttons. The recorder, the player, the picture and
// `info` read this table; each desktop maps a row to its own button (X11's
// number, Windows' flags), so a new button is one row here and one in each
// desktop. The order matters: a sample that finds several buttons held
// records the last one, and a line that holds several keywords plays them
// in this order.
struct MouseButton {
  const char* name;   // as messages and test traces name it
  const char* click;  // keyword of its click line
  const char* down;   // of its press line (a drag's start)
  const char* up;     // of its release line
  // A side button: its lines are found by their leading keyword only, and
  // a recording takes it from the input events (with the wheel), not from
  // the samples.
  bool side;
  const char* colour;  // of its marks in the picture
  ButtonMark mark;
};
inline constexpr MouseButton kMouseButtons[] = {
    {"Left", kLeftClickKeyword, kLeftDownKeyword, kLeftUpKeyword, false, "#1f5fd6",
     ButtonMark::Disc},
    {"Middle", kMiddleClickKeyword, kMiddleDownKeyword, kMiddleUpKeyword, false, "#1b8a3a",
     ButtonMark::Square},
    {"Right", kRightClickKeyword, kRightDownKeyword, kRightUpKeyword, false, "#c62828",
     ButtonMark::Diamond},
    {"X1", kX1ClickKeyword, kX1DownKeyword, kX1UpKeyword, true, "#8d5a00",
     ButtonMark::TriangleBack},
    {"X2", kX2ClickKeyword, kX2DownKeyword, kX2UpKeyword, true, "#00838f",
     ButtonMark::TriangleForward},
};
inline constexpr int kMouseButtonCount = static_cast<int>(std::size(kMouseButtons));
// The rows by name.
inline constexpr int kLeftButton = 0;
inline constexpr int kMiddleButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kX1Button = 3;
inline constexpr int kX2Button = 4;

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

// A wheel line turns at most this many notches either way: a hand-edited
// count of millions would turn the wheel for hours.
inline constexpr int32_t kMaxWheelNotches = 10000;

// "KEYDOWN:NAME" or "KEYUP:NAME".
inline std::string KeyLine(const char* keyword, const std::string& name) {
  return std::string(keyword) + ":" + name;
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
