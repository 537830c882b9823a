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
inline std::string ClickLine(const std::string& click_keyword, const std::string& position) {
  return click_keyword + ":" + position;
}

}  // namespace tavilo
