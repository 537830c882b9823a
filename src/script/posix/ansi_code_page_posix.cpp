#include "script/ansi_code_page.h"
#include "script/text_codec.h"

namespace tavilo {

// There is no ANSI code page here; Windows-1252 stands in for it, so files of
// recorded lines are the same bytes as on Windows and non-ASCII bytes from a
// Windows file still load.
std::string AnsiToUtf8(std::string_view bytes) {
  return Windows1252ToUtf8(bytes);
}
std::string Utf8ToAnsi(std::string_view text) {
  return Utf8ToWindows1252(text);
}
bool AnsiCodePageIsUtf8() {
  return false;
}
std::string AnsiCodePageName() {
  return "Windows-1252";
}

}  // namespace tavilo
