#pragma once

#include <cstdint>
#include <string>

namespace tavilo {

// Converts the number texts of event lines. Accepts leading blanks (character
// 32 only), one optional sign, then either decimal digits within the signed
// 32-bit range or a hexadecimal number after "$", "x", "X", "0x" or "0X" with
// at most 8 significant digits whose 32 bits are read as a signed value.
// Nothing may follow the digits. Anything else throws TaviloError with the
// message "''text'' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// A message with the conversion's text quoted once ('text'), as the command
// line quotes every word; the window's error report keeps the conversion's
// own two quotes. Any other message is returned as it is.
std::string QuotedOnce(const std::string& message);

}  // namespace tavilo
