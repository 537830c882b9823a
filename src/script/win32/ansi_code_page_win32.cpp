#include <windows.h>

#include "script/ansi_code_page.h"
#include "script/win32/wide_text.h"

namespace tavilo {

// The system's real ANSI code page, through UTF-16.
std::string AnsiToUtf8(std::string_view bytes) {
  if (bytes.empty()) return std::string();
  const int length =
      ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        length);
  return Narrow(wide);
}

std::string Utf8ToAnsi(std::string_view text) {
  const std::wstring wide = Widen(text);
  if (wide.empty()) return std::string();
  const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), length,
                        nullptr, nullptr);
  return bytes;
}

bool AnsiCodePageIsUtf8() {
  return ::GetACP() == CP_UTF8;
}

}  // namespace tavilo
