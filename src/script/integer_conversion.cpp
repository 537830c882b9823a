/*
 * Turns number text into a signed 32-bit value, and rewrites the error this raises for display.
 * StrToInt passes over blanks, a sign and a hex prefix in that order, then reads hex digits as raw
 * bits or decimal digits as a range-checked magnitude. QuotedOnce knows a failure by the constant
 * StrToInt builds it from.
 */
#include "script/integer_conversion.h"

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

constexpr const char* kNotAnInteger = "'' is not a valid integer value";

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Hand-written because strtol and std::from_chars differ from these rules:
// they skip tabs and newlines, take no "$" prefix and no wrap-around hex.
int32_t StrToInt(const std::string& text) {
  const auto fail = [&text]() -> int32_t {
    throw TaviloError("''" + text + kNotAnInteger, ErrorKind::Line);
  };
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return fail();

  if (hex) {
    uint32_t value = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
      int digit = HexDigitValue(text[i]);
      if (digit < 0) return fail();
      // Leading zeros do not count, so "$000000001" is 1; a ninth significant digit is refused, as
      // the shift would push bits out.
      if (value != 0 || digit != 0) ++significant;
      if (significant > 8) return fail();
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // The 32 bits are a signed value; a minus sign negates it with wrap-around.
    if (negative) value = 0u - value;
    // "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    return static_cast<int32_t>(value);
  }

  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return fail();
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checked after each digit, so the 64-bit magnitude cannot overflow however long the text is.
    // 2147483648 itself passes here because it is valid after a minus; without one, the INT32_MAX
    // test below refuses it.
    if (magnitude > int64_t{2147483648}) return fail();
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return fail();
  return static_cast<int32_t>(value);
}

std::string QuotedOnce(const std::string& message) {
  // Searched from the end, because the quoted text may itself hold these words.
  const size_t end = message.rfind(kNotAnInteger);
  if (message.rfind("''", 0) != 0 || end == std::string::npos ||
      end + std::string(kNotAnInteger).size() != message.size()) {
    return message;
  }
  return "'" + message.substr(2, end - 2) + "'" + message.substr(end + 2);
}

}  // namespace tavilo
