// Prints how many times per second a 10 ms window timer really fires, at the
// system's default timer resolution and with 1 ms asked for.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

namespace {

int Ticks(int milliseconds) {
  HWND window =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ::SetTimer(window, 1, 10, nullptr);
  int ticks = 0;
  const ULONGLONG end = ::GetTickCount64() + milliseconds;
  MSG message;
  while (::GetTickCount64() < end && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) ++ticks;
  }
  ::KillTimer(window, 1);
  ::DestroyWindow(window);
  return ticks;
}

}  // namespace

int main() {
  constexpr int kMilliseconds = 3000;
  const double plain = Ticks(kMilliseconds) * 1000.0 / kMilliseconds;
  ::timeBeginPeriod(1);
  const double precise = Ticks(kMilliseconds) * 1000.0 / kMilliseconds;
  ::timeEndPeriod(1);
  std::printf("10 ms timer, default resolution: %.1f ticks/s\n", plain);
  std::printf("10 ms timer, 1 ms resolution:    %.1f ticks/s\n", precise);
  return 0;
}
