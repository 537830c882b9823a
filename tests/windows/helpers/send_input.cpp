// A user inside Wine for the console tests: after a second, types "Hi" and
// Return, turns the wheel one notch down and the horizontal one left, and
// clicks the back side button, all through SendInput. With "tap VK" it only
// taps that virtual key for 100 ms instead.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

void Key(WORD virtual_key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &input, sizeof input);
  ::Sleep(40);
}

void Mouse(DWORD flags, DWORD data) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  ::SendInput(1, &input, sizeof input);
  ::Sleep(40);
}

}  // namespace

int main(int argc, char** argv) {
  ::Sleep(1000);
  if (argc == 3 && std::strcmp(argv[1], "tap") == 0) {
    const auto key = static_cast<WORD>(std::atoi(argv[2]));
    Key(key, true);
    ::Sleep(60);
    Key(key, false);
    return 0;
  }
  Key(VK_LSHIFT, true);
  Key('H', true);
  Key('H', false);
  Key(VK_LSHIFT, false);
  Key('I', true);
  Key('I', false);
  Key(VK_RETURN, true);
  Key(VK_RETURN, false);
  Mouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
  Mouse(MOUSEEVENTF_HWHEEL, static_cast<DWORD>(-WHEEL_DELTA));
  Mouse(MOUSEEVENTF_XDOWN, XBUTTON1);
  Mouse(MOUSEEVENTF_XUP, XBUTTON1);
  return 0;
}
