#pragma once

#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace tavilo {

// What a separate client sees: pointer motion and button presses and
// releases on the master pointer, with root positions and server times; with
// `keys`, key presses and releases too.
class XInputListener {
 public:
  struct Event {
    enum Kind { Motion, Press, Release, KeyDown, KeyUp } kind;
    int button = 0;  // the keycode for a key
    int x = 0;
    int y = 0;
    unsigned long time = 0;
  };

  explicit XInputListener(const std::string& display_name, bool keys = false);
  ~XInputListener();
  XInputListener(const XInputListener&) = delete;
  XInputListener& operator=(const XInputListener&) = delete;

  // Waits until the server has handled everything sent so far, then returns
  // the events that arrived since the last call.
  std::vector<Event> Collect();

 private:
  Display* display_;
  int xi_opcode_ = 0;
};

// A second client that plays the user: XTest from its own connection.
class XTestUser {
 public:
  explicit XTestUser(const std::string& display_name);
  ~XTestUser();
  XTestUser(const XTestUser&) = delete;
  XTestUser& operator=(const XTestUser&) = delete;

  void MoveTo(int x, int y);
  // Moves the pointer by a distance, as a mouse does (XTest's relative
  // motion, which the server does not accelerate).
  void MoveBy(int dx, int dy);
  // Moves the pointer the way a program does, with no device motion.
  void WarpTo(int x, int y);
  void Button(int button, bool press);
  void Click(int button);
  void Key(const char* keysym_name, bool press);
  void Sync();

 private:
  Display* display_;
};

// A mouse plugged in for a while: a master pointer of its own, moved by
// distances through its XTest device (XInput 1's device events), as a
// second mouse would be. Unplug removes both, as pulling the mouse out
// does; the destructor unplugs it when the test has not.
class PluggedMouse {
 public:
  explicit PluggedMouse(const std::string& display_name);
  ~PluggedMouse();
  PluggedMouse(const PluggedMouse&) = delete;
  PluggedMouse& operator=(const PluggedMouse&) = delete;

  void MoveBy(int dx, int dy);
  void Unplug();

 private:
  Display* display_;
  int master_ = -1;
  void* device_ = nullptr;  // XInput 1's XDevice
};

}  // namespace tavilo
