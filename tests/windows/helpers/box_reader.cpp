// Reads the program's windows for the Wine tests.
//   box_reader TITLE   an open message box: its text on the first line, the
//                      screen centre of its OK button on the second ("x y");
//                      exits with 1 when no box with that title is open.
//   box_reader --log N the text of the main window's log N (1 or 2).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// Asked by message: GetWindowText does not read controls of other processes.
std::wstring TextOf(HWND window) {
  const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT got = ::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

int ReadBox(const wchar_t* title) {
  HWND box = ::FindWindowW(L"#32770", title);
  if (box == nullptr) return 1;
  // The message sits in the box's static control; its id is 0xFFFF.
  RECT ok{};
  ::GetWindowRect(::GetDlgItem(box, IDOK), &ok);
  std::printf("%s\n%ld %ld\n", Utf8(TextOf(::GetDlgItem(box, 0xFFFF))).c_str(),
              (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  return 0;
}

// The logs are the main window's first and second edit controls.
int ReadLog(int number) {
  HWND form = ::FindWindowW(L"TForm1", nullptr);
  if (form == nullptr) return 1;
  HWND memo = nullptr;
  for (int i = 0; i < number; ++i) memo = ::FindWindowExW(form, memo, L"EDIT", nullptr);
  if (memo == nullptr) return 1;
  std::fputs(Utf8(TextOf(memo)).c_str(), stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // the text as it is, CR LF and all
  if (argc == 2) return ReadBox(argv[1]);
  if (argc == 3 && std::wstring(argv[1]) == L"--log") return ReadLog(_wtoi(argv[2]));
  return 2;
}
