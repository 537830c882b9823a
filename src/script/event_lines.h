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

}  // namespace tavilo
