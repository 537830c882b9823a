// A user inside Wine for the console tests, who acts at once (the tests
// start it once Tavilo runs): types "Hi" and Return, turns the wheel one
// notch down and the horizontal one left, and clicks the back side button,
// all through SendInput. With "tap VK" it only taps that virtual key for
// 100 ms instead; with "motion" it puts the cursor at 640,450 and moves the
// mouse by short relative steps (150 of 3,-1, then 100 of -2,3, the left
// button held over the second part) and clicks the right button.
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
  if (argc == 3 && std::strcmp(argv[1], "tap") == 0) {
    const auto key = static_cast<WORD>(std::atoi(argv[2]));
    Key(key, true);
    ::Sleep(60);
    Key(key, false);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "motion") == 0) {
    // Clear of the screen's edges, where the cursor would stop; a placing
    // makes no raw input.
    ::SetCursorPos(640, 450);
    const auto steps = [](int count, LONG dx, LONG dy) {
      for (int step = 0; step < count; ++step) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = dx;
        input.mi.dy = dy;
        input.mi.dwFlags = MOUSEEVENTF_MOVE;
        ::SendInput(1, &input, sizeof input);
        ::Sleep(12);  // about one step a tick of a recording
      }
    };
    steps(150, 3, -1);
    Mouse(MOUSEEVENTF_LEFTDOWN, 0);
    steps(100, -2, 3);
    Mouse(MOUSEEVENTF_LEFTUP, 0);
    Mouse(MOUSEEVENTF_RIGHTDOWN, 0);
    Mouse(MOUSEEVENTF_RIGHTUP, 0);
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
