// A user inside Wine for the console tests: after a second, types "Hi" and
// Return, turns the wheel one notch down and the horizontal one left, and
// clicks the back side button, all through SendInput.
#include <windows.h>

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

int main() {
  ::Sleep(1000);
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
