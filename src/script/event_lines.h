#pragma once

#include <cstdint>
#include <string>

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

// The keywords of each mouse button's lines, one row a button: left,
// middle, right, then the two side buttons. input/mouse_buttons.h adds the
// desktops' columns to these rows, so a new button is one row there.
struct ButtonLines {
  const char* click;  // keyword of its click line
  const char* down;   // of its press line (a drag's start)
  const char* up;     // of its release line
  // A side button: its lines are found by their leading keyword only, and
  // a recording takes it from the input events (with the wheel), not from
  // the samples.
  bool side;
};
inline constexpr ButtonLines kButtonLines[] = {
    {kLeftClickKeyword, kLeftDownKeyword, kLeftUpKeyword, false},
    {kMiddleClickKeyword, kMiddleDownKeyword, kMiddleUpKeyword, false},
    {kRightClickKeyword, kRightDownKeyword, kRightUpKeyword, false},
    {kX1ClickKeyword, kX1DownKeyword, kX1UpKeyword, true},
    {kX2ClickKeyword, kX2DownKeyword, kX2UpKeyword, true},
};

// "X:Y" in plain decimal, a leading minus for negative values.
inline std::string PositionText(int32_t x, int32_t y) {
  return std::to_string(x) + ":" + std::to_string(y);
}

inline std::string MoveLine(const std::string& position) {
  return std::string(kMoveKeyword) + ":" + position;
}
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

}  // namespace tavilo
