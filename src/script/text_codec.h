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
// encoding without a BOM.
bool IsAscii(std::string_view bytes);

// `text` made safe to keep on one line of a file: well-formed UTF-8 (each
// byte that starts no valid character becomes U+FFFD), without control
// characters (C0, DEL and C1, so no NUL and no line break), cut on a
// character boundary to at most `max_bytes`. Applying it again changes
// nothing.
std::string CleanLineText(std::string_view text, size_t max_bytes);

// `text` as a terminal may show it: each control character (C0, DEL, C1)
// and each byte that starts no valid UTF-8 character written as an escape
// ("\x1b", "\u009b"), so text from a file or a window cannot clear the
// screen, set its title or end a line.
std::string EscapedControls(std::string_view text);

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
