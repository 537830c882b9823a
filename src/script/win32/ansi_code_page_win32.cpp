#include <windows.h>

#include "base/win32/wide_text.h"
#include "script/ansi_code_page.h"

namespace tavilo {

// The system's real ANSI code page, through UTF-16. Characters it cannot hold
// are written as the code page's default character.
std::string AnsiToUtf8(std::string_view bytes) {
  return Narrow(Widen(bytes, CP_ACP));
}

std::string Utf8ToAnsi(std::string_view text) {
  return Narrow(Widen(text), CP_ACP);
}

bool AnsiCodePageIsUtf8() {
  return ::GetACP() == CP_UTF8;
}

std::string AnsiCodePageName() {
  const UINT page = ::GetACP();
  return page == CP_UTF8 ? "UTF-8" : "Windows-" + std::to_string(page);
}

}  // namespace tavilo
