// Another program that holds a file open for writing, as a text editor
// does: "hold_file.exe NAME SECONDS" opens NAME sharing it for reading only,
// writes "held" to held.txt once it has it, and keeps it for SECONDS.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  if (FILE* held = std::fopen("held.txt", "w")) {
    std::fputs("held", held);
    std::fclose(held);
  }
  ::Sleep(static_cast<DWORD>(std::wcstol(argv[2], nullptr, 10) * 1000));
  ::CloseHandle(file);
  return 0;
}
