#pragma once

#include <string>
#include <string_view>

namespace tavilo {

// The system's ANSI code page: the real one on Windows, Windows-1252 as its
// stand-in elsewhere.
std::string AnsiToUtf8(std::string_view bytes);
std::string Utf8ToAnsi(std::string_view text);
// True where the ANSI code page is UTF-8 itself; files then carry the UTF-8
// BOM.
bool AnsiCodePageIsUtf8();
// The code page's name as a person reads it ("Windows-1252").
std::string AnsiCodePageName();

}  // namespace tavilo
