#pragma once

#include <string>
#include <string_view>

namespace tavilo {

// Conversions between the event file's byte encodings and the UTF-8 text the
// program keeps in memory.

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// Whether every byte is below 0x80: such text reads the same in every
// encoding without a mark.
bool IsAscii(std::string_view bytes);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD; an odd last byte is
// dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian);

// UTF-8 (as kept in memory, so well-formed) to UTF-16 bytes.
std::string Utf8ToUtf16(std::string_view text, bool big_endian);

// Windows-1252, the stand-in for the ANSI code page where the system has none.
std::string Windows1252ToUtf8(std::string_view bytes);
// Characters that Windows-1252 cannot hold are written as "?".
std::string Utf8ToWindows1252(std::string_view text);

}  // namespace tavilo
