#pragma once

#include <string_view>

namespace tavilo {

// The text encoding an event list remembers from its last successful load.
// Ansi is the system's ANSI code page (Windows-1252 where there is none).
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// The byte-order marks (BOMs) that name an encoding at a file's start.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

}  // namespace tavilo
