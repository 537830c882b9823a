/*
 * Turns the UTF-16 command line into UTF-8 arguments and hands them to RunCommandLine, with
 * callbacks that open a desktop or its hot keys by name. With nothing after the program's name it
 * starts the window program instead and returns without waiting for it. The exit code is
 * RunCommandLine's, or 0 or 1 for whether the window program could be started.
 */
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/win32/wide_text.h"
#include "input/desktop_factory.h"
#include "ui/cli/command_line.h"

namespace {

// Tavilo.exe beside this program, started for a user who typed no command.
int OpenTheWindow() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring window(path, length);
  // Keeps the folder up to its last separator: C:\Apps\cli.exe gives C:\Apps\Tavilo.exe. Without a
  // separator, npos + 1 wraps to 0 and the bare name remains.
  window = window.substr(0, window.find_last_of(L"\\/") + 1) + L"Tavilo.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(window.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::fprintf(stderr,
                 "tavilo: cannot start %s; run Tavilo.exe to open the window, or give a command "
                 "(tavilo --help)\n",
                 tavilo::Narrow(window).c_str());
    return 1;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

// The console program: the same command line as on Linux, with the
// arguments and the output in UTF-8.
int main() {
  ::SetConsoleOutputCP(CP_UTF8);
  int argc = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(tavilo::Narrow(wide[i]));
  ::LocalFree(wide);
  if (arguments.size() <= 1) return OpenTheWindow();
  // These pointers lead into the strings of arguments, which must stay unchanged until
  // RunCommandLine returns.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return tavilo::RunCommandLine(
      static_cast<int>(arguments.size()), argv.data(),
      [](const std::string& desktop, tavilo::DesktopNeed need) {
        return tavilo::OpenDesktopNamed(desktop, tavilo::DesktopUser::Console, need);
      },
      [](const std::string& desktop) { return tavilo::OpenHotKeysNamed(desktop); },
      tavilo::BuiltDesktopNames());
}
