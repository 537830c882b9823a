#pragma once

#include <cstdint>

namespace tavilo {

// The mouse buttons Tavilo knows, as every layer names them: the line
// format gives each its keywords, each desktop maps it to its own code (X11's
// button number, Windows' flags). The ids count from 0, so tables of the
// buttons are indexed by them.
enum MouseButtonId : uint8_t {
  kLeftButton,
  kMiddleButton,
  kRightButton,
  kBackButton,     // the first side button (X1)
  kForwardButton,  // the second side button (X2)
  kMouseButtonCount,
};

// A side button is seen as an event (with the wheel), never in a sample of
// the buttons held.
constexpr bool IsSideButton(int button) {
  return button == kBackButton || button == kForwardButton;
}

// As messages and test traces name it.
constexpr const char* ButtonName(int button) {
  constexpr const char* kNames[] = {"Left", "Middle", "Right", "X1", "X2"};
  return button >= 0 && button < kMouseButtonCount ? kNames[button] : "?";
}

}  // namespace tavilo
