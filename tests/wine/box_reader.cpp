// Reads an open message box for the Wine tests: prints its text on the first
// line and the screen centre of its OK button on the second ("x y"). Exits
// with 1 when no box with the given title is open.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND box = ::FindWindowW(L"#32770", argv[1]);
  if (box == nullptr) return 1;
  wchar_t text[1024] = L"";
  // The message sits in the box's static control; its id is 0xFFFF.
  ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
  RECT ok{};
  ::GetWindowRect(::GetDlgItem(box, IDOK), &ok);
  std::printf("%s\n%ld %ld\n", Utf8(text).c_str(), (ok.left + ok.right) / 2,
              (ok.top + ok.bottom) / 2);
  return 0;
}
