#pragma once

#include <string>
#include <string_view>

namespace tavilo {

// Bytes in a Windows code page (CP_UTF8 by default, CP_ACP for the ANSI
// code page) to and from the UTF-16 text that Windows' wide functions take.
std::wstring Widen(std::string_view text, unsigned code_page = 65001);
std::string Narrow(std::wstring_view text, unsigned code_page = 65001);

}  // namespace tavilo
