#pragma once

#include <string>
#include <string_view>

namespace tavilo {

// UTF-8 to and from the UTF-16 text that Windows' wide functions take.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace tavilo
