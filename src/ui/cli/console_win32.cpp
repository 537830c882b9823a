#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "base/win32/wide_text.h"
#include "script/file_access.h"
#include "script/text_codec.h"
#include "ui/cli/console.h"

namespace tavilo {
namespace {

volatile LONG g_stop_signal = 0;
// Set with the stop, so that a wait ends at once. Named after the process,
// so that `tavilo stop` can set it too.
HANDLE g_stop_event = nullptr;
// The stop that `tavilo stop` asked for, beside the console's events.
constexpr LONG kStopCommand = 100;
constexpr const wchar_t* kMarkPrefix = L"tavilo-play-";

std::wstring StopEventName(DWORD process) {
  return L"Local\\tavilo-stop-" + std::to_wstring(process);
}

// Ctrl+C, Ctrl+Break and the console closing end the run as its stop key
// does. The handler runs on a thread of its own; after a close the system
// ends the process once the handler returns, so it waits a little for the
// run to save.
BOOL WINAPI OnConsoleControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
  ::InterlockedExchange(&g_stop_signal, static_cast<LONG>(type) + 1);
  if (g_stop_event != nullptr) ::SetEvent(g_stop_event);
  if (type == CTRL_CLOSE_EVENT) ::Sleep(3000);
  return TRUE;
}

}  // namespace

bool ErrorOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void CatchStopSignals() {
  if (g_stop_event == nullptr) {
    g_stop_event =
        ::CreateEventW(nullptr, TRUE, FALSE, StopEventName(::GetCurrentProcessId()).c_str());
  }
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StopSignalled() {
  if (g_stop_signal == 0 && g_stop_event != nullptr &&
      ::WaitForSingleObject(g_stop_event, 0) == WAIT_OBJECT_0) {
    ::InterlockedCompareExchange(&g_stop_signal, kStopCommand, 0);
  }
  return g_stop_signal != 0;
}

std::string StopSignalName() {
  switch (g_stop_signal - 1) {
    case CTRL_C_EVENT:
      return "Ctrl+C";
    case CTRL_BREAK_EVENT:
      return "Ctrl+Break";
    case CTRL_CLOSE_EVENT:
      return "the console closed";
    case kStopCommand - 1:
      return "tavilo stop";
  }
  return "a signal";
}

// Windows has no descriptor to wait on: input is looked for at each tick.
// The wait asks for 1 ms timer resolution, so a 10 ms tick lasts 10 ms.
void WaitUntil(std::chrono::steady_clock::time_point until, int) {
  ::timeBeginPeriod(1);
  while (!StopSignalled()) {
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (g_stop_event != nullptr) {
      ::WaitForSingleObject(g_stop_event, static_cast<DWORD>(milliseconds));
    } else {
      ::Sleep(static_cast<DWORD>(milliseconds));
    }
  }
  ::timeEndPeriod(1);
}

bool OpenWithViewer(const std::string& path) {
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return true;
  std::fprintf(stderr, "tavilo: Windows could not open %s (error %d)\n",
               EscapedControls(path).c_str(), static_cast<int>(result));
  return false;
}

// The lock file is named after the process that only it holds open, and
// that goes with its last handle, however the process ends.
StoppableByCommand::StoppableByCommand() {
  std::string problem;
  const std::string folder = UserRuntimeFolder(problem);
  if (folder.empty()) return;
  const std::wstring path =
      Widen(folder) + L"\\" + kMarkPrefix + std::to_wstring(::GetCurrentProcessId()) + L".lock";
  const HANDLE lock = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (lock != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(lock);
}

// A stop the command asked for ends this playback only: bind goes on.
StoppableByCommand::~StoppableByCommand() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  if (::InterlockedCompareExchange(&g_stop_signal, 0, kStopCommand) == kStopCommand &&
      g_stop_event != nullptr) {
    ::ResetEvent(g_stop_event);
  }
}

int StopRunningPlaybacks(std::string& problem) {
  const std::string folder = UserRuntimeFolder(problem);
  if (folder.empty()) return -1;
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileW((Widen(folder) + L"\\" + kMarkPrefix + L"*.lock").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int stopped = 0;
  do {
    const std::wstring name = found.cFileName;
    const std::wstring digits =
        name.substr(std::wcslen(kMarkPrefix), name.size() - std::wcslen(kMarkPrefix) - 5);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of(L"0123456789") != std::wstring::npos) {
      continue;
    }
    const DWORD process = static_cast<DWORD>(std::stoul(digits));
    if (process == ::GetCurrentProcessId()) continue;
    const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, StopEventName(process).c_str());
    if (event == nullptr) continue;  // gone with its process
    if (::SetEvent(event)) ++stopped;
    ::CloseHandle(event);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return stopped;
}

}  // namespace tavilo
