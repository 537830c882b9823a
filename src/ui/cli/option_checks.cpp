/*
 * Turns the text of command-line options into numbers and puts into words why a text is refused.
 * ReadNumber is the common gate for decimal values: the checks built on it add their own range,
 * and an empty answer from a check means the text is accepted. Durations with a unit go through
 * ReadDuration, while seeds keep to integer parsing so that all 64 bits survive.
 */
#include "ui/cli/option_checks.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "input/key_names.h"
#include "script/look_data.h"

namespace tavilo {

// `value` may be overwritten even when the answer is false, so callers must use it only after
// true: "1.5.2" leaves 1.5 behind.
bool ReadNumber(const std::string& text, double& value) {
  // Decimal only: the conversion would also take hexadecimal ("0x10"),
  // blanks before the number, "inf" and "nan".
  if (text.empty() || text.find_first_not_of("0123456789.+-eE") != std::string::npos) {
    return false;
  }
  try {
    size_t used = 0;
    value = std::stod(text, &used);
    // The character filter lets through texts such as "1-2", of which std::stod reads just the
    // "1"; comparing the length used refuses them. Texts with no number ("-") or one too large
    // ("1e999") throw instead.
    return used == text.size() && std::isfinite(value);
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// "9000000000": the longest number of seconds the clock counts.
std::string LongestSeconds() {
  char longest[32];
  std::snprintf(longest, sizeof longest, "%.0f", kLongestDurationSeconds);
  return longest;
}

}  // namespace

std::string CountProblem(const std::string& text) {
  double value = 0;
  // The upper bound keeps an accepted count within an int, and the comparison with floor refuses
  // 2.5 yet takes "2.0".
  if (ReadNumber(text, value) && value >= 1 && value <= INT_MAX && value == std::floor(value)) {
    return {};
  }
  return "'" + text + "' is not a number of passes (1, 2, 3, ...)";
}

std::string RadiusProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0 && value <= 2000 && value == std::floor(value)) {
    return {};
  }
  return "'" + text + "' is not a distance from 0 to 2000 pixels";
}

std::string LookSizeProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= kMinLookSize && value <= kMaxLookSize &&
      value == std::floor(value)) {
    return {};
  }
  return "'" + text + "' is not a look's size from " + std::to_string(kMinLookSize) + " to " +
         std::to_string(kMaxLookSize) + " pixels";
}

CLI::Validator WholeNumber(std::function<std::string(const std::string&)> problem,
                           const std::string& name) {
  return CLI::Validator(
      [problem = std::move(problem)](std::string& text) {
        std::string why = problem(text);
        double value = 0;
        if (why.empty() && ReadNumber(text, value)) {
          char digits[32];
          // `problem` must accept only whole numbers short enough for this buffer: "%.0f" would
          // round a fraction, and snprintf would cut a longer number.
          std::snprintf(digits, sizeof digits, "%.0f", value);
          text = digits;
        }
        return why;
      },
      name);
}

std::string SpeedProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0.1 && value <= 100) return {};
  return "'" + text + "' is not a speed from 0.1 to 100";
}

std::string DurationProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value > 0 && value <= kLongestDurationSeconds) return {};
  return "'" + text + "' is not a number of seconds above 0 and up to " + LongestSeconds();
}

std::string WaitProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value >= 0 && value <= kLongestDurationSeconds) return {};
  return "'" + text + "' is not a number of seconds from 0 up to " + LongestSeconds();
}

bool ReadDuration(const std::string& text, double& seconds) {
  if (text.empty()) return false;
  // When the text is all unit letters, find_last_not_of gives npos and adding 1 wraps to 0, so
  // `number` is empty and refused below. For "15m" the unit starts at 2, giving 15 * 60 = 900
  // seconds.
  const size_t unit_at = text.find_last_not_of("smh") + 1;
  const std::string unit = text.substr(unit_at);
  const std::string number = text.substr(0, unit_at);
  const double unit_seconds = unit == "m" ? 60 : unit == "h" ? 3600 : 1;
  double value = 0;
  // Two unit letters ("5ms") are refused here, though the choice above gave them a factor of 1.
  // The first character must be a digit or a point, so a sign, which ReadNumber would take, is
  // refused.
  if (unit.size() > 1 || number.empty() ||
      !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '.') ||
      !ReadNumber(number, value) || value <= 0) {
    return false;
  }
  seconds = value * unit_seconds;
  // The limit applies after the unit: "2500000h" is exactly 9e9 seconds and passes, "2500001h"
  // does not, though `seconds` is already set by then.
  return seconds <= kLongestDurationSeconds;
}

std::string ForDurationProblem(const std::string& text) {
  double seconds = 0;
  if (ReadDuration(text, seconds)) return {};
  return "'" + text + "' is not a duration like 90s, 15m or 2h";
}

std::string JitterProblem(const std::string& text) {
  double value = 0;
  if (ReadNumber(text, value) && value > 0 && value <= 100) return {};
  return "'" + text + "' is not a percentage above 0 and up to 100";
}

std::string SeedProblem(const std::string& text) {
  // Digits are checked first because std::stoull would also take blanks and a sign, wrapping "-1"
  // round to the largest value. The largest seed has 20 digits; a 20-digit text above it makes
  // std::stoull throw and falls through to the message.
  const bool digits =
      !text.empty() && text.size() <= 20 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    try {
      std::stoull(text);
      return {};
    } catch (const std::exception&) {
    }
  }
  return "'" + text + "' is not a seed (a whole number from 0 to 18446744073709551615)";
}

std::string NonEmptyName(const std::string& name) {
  return name.empty() ? "an empty file name" : std::string();
}

std::string StopKeyProblem(const std::string& name) {
  if (FindKeyName(name) != nullptr) return {};
  return "'" + name + "' is not a key name (F1 to F24, Pause, Scroll_Lock, a letter, ...)";
}

std::string Figure(double number) {
  char text[32];
  // "%g" keeps six significant digits and drops trailing zeros, so 1234567 would read
  // "1.23457e+06".
  std::snprintf(text, sizeof text, "%g", number);
  return text;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace tavilo
