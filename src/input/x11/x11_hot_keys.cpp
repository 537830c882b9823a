/*
 * Grabs key combinations on the root window over a display connection of its own and reports each
 * one once its key comes up. The constructor finds Num Lock's modifier bit, which Take needs to
 * grab a key under every lock state. A granted combination joins grabs_, and its index there is
 * the id TakePressed returns, so entries must keep their order. TakePressed carries presses still
 * awaiting their release over to its next call in pressed_.
 */
#include "input/x11/x11_hot_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"
#include "input/x11/x11_connection.h"

namespace tavilo {
namespace {

constexpr unsigned kLockVariants = 4;

}  // namespace

X11HotKeys::X11HotKeys() {
  display_ = OpenDisplayThatAnswers(nullptr);
  if (display_ == nullptr) {
    const char* name = XDisplayName(nullptr);
    throw TaviloError(CannotOpenDisplay(name), ErrorKind::Desktop);
  }
  SayWhenTheConnectionBreaks();
  root_ = DefaultRootWindow(display_);
  Bool supported = False;
  // Without this a held key sends a release before each repeated press, and TakePressed would
  // count every one of them.
  XkbSetDetectableAutoRepeat(display_, True, &supported);
  // Which modifier bit Num Lock sets on this keyboard.
  const KeyCode num_lock = XKeysymToKeycode(display_, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display_);
  for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      // The map holds eight rows of max_keypermod keycodes, one row per modifier: Num Lock found
      // in row 4 gives 1 << 4 = 16, which is Mod2Mask.
      if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) {
        num_lock_ = 1u << modifier;
      }
    }
  }
  XFreeModifiermap(map);
}

X11HotKeys::~X11HotKeys() {
  for (const Grab& grab : grabs_) XUngrabKey(display_, grab.keycode, grab.mask, root_);
  XCloseDisplay(display_);
}

unsigned X11HotKeys::MaskOf(unsigned modifiers) const {
  unsigned mask = 0;
  if (modifiers & kShiftModifier) mask |= ShiftMask;
  if (modifiers & kControlModifier) mask |= ControlMask;
  if (modifiers & kAltModifier) mask |= Mod1Mask;
  if (modifiers & kSuperModifier) mask |= Mod4Mask;
  return mask;
}

DesktopHotKeys::Taking X11HotKeys::Take(const KeyName& key, unsigned modifiers) {
  const KeySym keysym = XStringToKeysym(key.name);
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
  if (keycode == 0) return Taking::NoSuchKey;
  const unsigned mask = MaskOf(modifiers);
  const unsigned variants[kLockVariants] = {0, LockMask, num_lock_, LockMask | num_lock_};
  // Errors of earlier requests arrive here, before the trap, and so are not taken for a refused
  // grab.
  XSync(display_, False);
  bool refused = false;
  {
    const ErrorTrap trap;
    for (const unsigned variant : variants) {
      XGrabKey(display_, keycode, mask | variant, root_, False, GrabModeAsync, GrabModeAsync);
    }
    // XGrabKey has no reply; its error, if any, is sure to have arrived only after this round
    // trip.
    XSync(display_, False);
    refused = trap.Caught(BadAccess);
  }
  if (refused) {
    // What was granted of it goes back.
    for (const unsigned variant : variants) XUngrabKey(display_, keycode, mask | variant, root_);
    XSync(display_, False);
    return Taking::HeldElsewhere;
  }
  grabs_.push_back({keycode, mask});
  return Taking::Taken;
}

int X11HotKeys::Descriptor() {
  return ConnectionNumber(display_);
}

std::vector<int> X11HotKeys::TakePressed() {
  std::vector<int> released;
  const unsigned modifier_bits = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != KeyPress && event.type != KeyRelease) continue;
    for (size_t i = 0; i < grabs_.size(); ++i) {
      if (grabs_[i].keycode != event.xkey.keycode) continue;
      const int id = static_cast<int>(i);
      const auto held = std::find(pressed_.begin(), pressed_.end(), id);
      // The lock bits are dropped before comparing: Control+Shift is 4 + 1 = 5, and with Caps Lock
      // on the state 7 still gives 5.
      if (event.type == KeyPress && (event.xkey.state & modifier_bits) == grabs_[i].mask) {
        if (held == pressed_.end()) pressed_.push_back(id);
      } else if (event.type == KeyRelease && held != pressed_.end()) {
        pressed_.erase(held);
        released.push_back(id);
      }
    }
  }
  return released;
}

bool X11HotKeys::AnyHeld() {
  char keys[32];
  XQueryKeymap(display_, keys);
  const auto down = [&keys](unsigned code) {
    // The server's key map is one bit per keycode: code 38 is bit 6 of byte 4. Code 0 marks an
    // empty slot in the modifier map.
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
  };
  bool held = false;
  for (const Grab& grab : grabs_) held = held || down(grab.keycode);
  XModifierKeymap* map = XGetModifierMapping(display_);
  // Shift, Control, Mod1 (Alt) and Mod4 (Super).
  for (const int modifier : {ShiftMapIndex, ControlMapIndex, Mod1MapIndex, Mod4MapIndex}) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      held = held || down(map->modifiermap[modifier * map->max_keypermod + k]);
    }
  }
  XFreeModifiermap(map);
  return held;
}

void X11HotKeys::WhenLost(std::function<void(const std::string& why)> last_words) {
  SayWhenTheConnectionBreaks(std::move(last_words));
}

}  // namespace tavilo
