#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "base/win32/wide_text.h"
#include "script/text_codec.h"
#include "ui/cli/console.h"

namespace tavilo {
namespace {

volatile LONG g_stop_signal = 0;
// Set with the stop, so that a wait ends at once.
HANDLE g_stop_event = nullptr;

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
  if (g_stop_event == nullptr) g_stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool StopSignalled() {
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

void EndNow(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace tavilo
