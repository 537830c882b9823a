/*
 * Watches and drives an X display from outside the code under test, each object over a connection
 * of its own. The listener selects master device events on the root window when constructed, so it
 * must exist before the input it should see, and Collect later drains what has arrived. The user
 * and the mouse inject input through XTest and sync after each request, so a Collect that follows
 * finds the resulting events.
 */
#include "support/x_input_listener.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace tavilo {

XInputListener::XInputListener(const std::string& display_name, bool keys)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("listener: no display " + display_name);
  int event_base, error_base;
  // Collect compares this opcode with each cookie to tell XInput events from those of other
  // extensions.
  XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event_base, &error_base);
  int major = 2, minor = 2;
  XIQueryVersion(display_, &major, &minor);
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_ButtonPress);
  XISetMask(bits, XI_ButtonRelease);
  XISetMask(bits, XI_Motion);
  if (keys) {
    XISetMask(bits, XI_KeyPress);
    XISetMask(bits, XI_KeyRelease);
  }
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  // The selection is in force once this returns, so input sent by another client from then on is
  // seen.
  XSync(display_, False);
}

XInputListener::~XInputListener() {
  XCloseDisplay(display_);
}

std::vector<XInputListener::Event> XInputListener::Collect() {
  // False keeps the queued events; True would throw away the ones about to be read.
  XSync(display_, False);
  std::vector<Event> events;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != xi_opcode_ ||
        !XGetEventData(display_, cookie)) {
      // No event data was fetched on this path, so there is none to free.
      continue;
    }
    // Device-changed events come unasked when the pointer's source changes.
    if (cookie->evtype != XI_Motion && cookie->evtype != XI_ButtonPress &&
        cookie->evtype != XI_ButtonRelease && cookie->evtype != XI_KeyPress &&
        cookie->evtype != XI_KeyRelease) {
      XFreeEventData(display_, cookie);
      continue;
    }
    const auto* device = static_cast<const XIDeviceEvent*>(cookie->data);
    // Root positions are fractional and the cast drops the fraction: 10.7 becomes 10.
    Event seen{Event::Motion, 0, static_cast<int>(device->root_x), static_cast<int>(device->root_y),
               device->time};
    if (cookie->evtype == XI_ButtonPress) seen.kind = Event::Press;
    if (cookie->evtype == XI_ButtonRelease) seen.kind = Event::Release;
    if (cookie->evtype == XI_KeyPress) seen.kind = Event::KeyDown;
    if (cookie->evtype == XI_KeyRelease) seen.kind = Event::KeyUp;
    // detail holds the button number or the keycode; motion keeps button at 0.
    if (seen.kind != Event::Motion) seen.button = device->detail;
    events.push_back(seen);
    XFreeEventData(display_, cookie);
  }
  return events;
}

XTestUser::XTestUser(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("user: no display " + display_name);
}

XTestUser::~XTestUser() {
  XCloseDisplay(display_);
}

void XTestUser::MoveTo(int x, int y) {
  // The last argument is a delay in milliseconds, and CurrentTime is 0, so the event is not
  // delayed.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  Sync();
}

void XTestUser::MoveBy(int dx, int dy) {
  XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
  Sync();
}

void XTestUser::WarpTo(int x, int y) {
  // With None as the source window the warp is unconditional, and x and y count from the root
  // window's corner.
  XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
  Sync();
}

void XTestUser::Button(int button, bool press) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), press, CurrentTime);
  Sync();
}

void XTestUser::Click(int button) {
  Button(button, true);
  Button(button, false);
}

void XTestUser::Key(const char* keysym_name, bool press) {
  // Only the keycode is sent, without modifiers, so a name that needs Shift must have Shift
  // pressed separately.
  const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(display_, code, press, CurrentTime);
  Sync();
}

void XTestUser::Sync() {
  XSync(display_, False);
}

namespace {

constexpr char kPluggedName[] = "plugged";

}  // namespace

PluggedMouse::PluggedMouse(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("mouse: no display " + display_name);
  int major = 2, minor = 2;
  XIQueryVersion(display_, &major, &minor);
  XIAddMasterInfo add{};
  add.type = XIAddMaster;
  add.name = const_cast<char*>(kPluggedName);
  add.send_core = True;
  add.enable = True;
  // The server makes a pointer and keyboard pair with XTEST devices of their own, and derives
  // their names from the given one.
  XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
  XSync(display_, False);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
  const std::string master = std::string(kPluggedName) + " pointer";
  const std::string slave = std::string(kPluggedName) + " XTEST pointer";
  int slave_id = -1;
  for (int i = 0; i < count; ++i) {
    if (master == devices[i].name) master_ = devices[i].deviceid;
    if (slave == devices[i].name) slave_id = devices[i].deviceid;
  }
  XIFreeDeviceInfo(devices);
  // XTest's device calls take an XInput 1 handle, so the id found through XInput 2 is opened again
  // here.
  if (slave_id >= 0) device_ = XOpenDevice(display_, static_cast<XID>(slave_id));
  if (device_ == nullptr) {
    // The destructor does not run when a constructor throws, so the new master and the connection
    // are released here.
    Unplug();
    XCloseDisplay(display_);
    throw std::runtime_error("mouse: no pointer of its own");
  }
}

PluggedMouse::~PluggedMouse() {
  Unplug();
  XCloseDisplay(display_);
}

void PluggedMouse::MoveBy(int dx, int dy) {
  int axes[2] = {dx, dy};
  // True makes the two axis values, starting at axis 0, distances instead of positions.
  XTestFakeDeviceMotionEvent(display_, static_cast<XDevice*>(device_), True, 0, axes, 2,
                             CurrentTime);
  XSync(display_, False);
}

void PluggedMouse::Unplug() {
  if (device_ != nullptr) XCloseDevice(display_, static_cast<XDevice*>(device_));
  device_ = nullptr;
  // Lets the destructor call this again after a test has already unplugged the mouse.
  if (master_ < 0) return;
  XIRemoveMasterInfo remove{};
  remove.type = XIRemoveMaster;
  remove.deviceid = master_;
  // Slaves still attached are left floating, so no other master has to be named to take them.
  remove.return_mode = XIFloating;
  XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
  XSync(display_, False);
  master_ = -1;
}

}  // namespace tavilo
