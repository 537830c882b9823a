/*
 * Converts in two passes, first asking Windows for the length and then filling a string of that
 * size.
 */
#include "base/win32/wide_text.h"

#include <windows.h>

namespace tavilo {

std::wstring Widen(std::string_view text, unsigned code_page) {
  // Windows treats a length of 0 as an error, so empty text never reaches it.
  if (text.empty()) return std::wstring();
  const int length =
      ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

std::string Narrow(std::wstring_view text, unsigned code_page) {
  if (text.empty()) return std::string();
  // The text's length is passed, so no terminator is counted. The last two arguments must be null
  // for UTF-8.
  const int length = ::WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
  return narrow;
}

}  // namespace tavilo
