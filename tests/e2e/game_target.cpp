// A window that behaves like a game: it grabs the pointer, warps it back to
// its middle after each motion and reads the mouse's own motion from
// XInput2's raw events, adding it up, with the presses of each button.
// After each batch of events it writes what it has to STATE_FILE (replaced
// whole): "dx dy warp_motion b1 b2 b3 b4 b5 b6 b7 b8 b9", warp_motion being
// the raw motion its own warps at the start made (a warp makes none). It
// runs until it is ended.
//   game_target STATE_FILE
#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Last: Xlib's macros would rename what the headers above use.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct State {
  double dx = 0;
  double dy = 0;
  double warp_motion = 0;
  long presses[10] = {};
};

void Save(const State& state, const std::string& path) {
  const std::string part = path + ".part";
  FILE* file = std::fopen(part.c_str(), "w");
  if (file == nullptr) return;
  std::fprintf(file, "%.0f %.0f %.0f", state.dx, state.dy, state.warp_motion);
  for (int button = 1; button < 10; ++button) std::fprintf(file, " %ld", state.presses[button]);
  std::fprintf(file, "\n");
  std::fclose(file);
  std::rename(part.c_str(), path.c_str());
}

// The raw values of x and y: a compact array in the order of the set bits.
void AddRaw(const XIRawEvent& raw, double& x, double& y) {
  const double* value = raw.raw_values;
  for (int valuator = 0; valuator < raw.valuators.mask_len * 8 && valuator < 2; ++valuator) {
    if (!XIMaskIsSet(raw.valuators.mask, valuator)) continue;
    (valuator == 0 ? x : y) += *value++;
  }
}

// Takes every event queued; true when a raw motion came.
bool Drain(Display* display, int opcode, State& state, double& x, double& y) {
  bool moved = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != opcode) continue;
    if (!XGetEventData(display, cookie)) continue;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    if (cookie->evtype == XI_RawMotion) {
      AddRaw(*raw, x, y);
      moved = true;
    } else if (cookie->evtype == XI_RawButtonPress && raw->detail > 0 && raw->detail < 10) {
      ++state.presses[raw->detail];
    }
    XFreeEventData(display, cookie);
  }
  return moved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string path = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  int opcode = 0, event_base = 0, error_base = 0;
  int major = 2, minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event_base, &error_base) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  const Window window =
      XCreateWindow(display, root, 0, 0, kWidth, kHeight, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);

  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawMotion);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display, root, &mask, 1);
  XSync(display, False);
  for (int tries = 0; tries < 100; ++tries) {
    if (XGrabPointer(display, window, False, 0, GrabModeAsync, GrabModeAsync, window, None,
                     CurrentTime) == GrabSuccess) {
      break;
    }
    usleep(20000);
  }

  State state;
  // Warps alone, far and back: no raw motion may come of them.
  XWarpPointer(display, None, window, 0, 0, 0, 0, 10, 10);
  XWarpPointer(display, None, window, 0, 0, 0, 0, kWidth - 10, kHeight - 10);
  XWarpPointer(display, None, window, 0, 0, 0, 0, kWidth / 2, kHeight / 2);
  XSync(display, False);
  double warp_x = 0, warp_y = 0;
  Drain(display, opcode, state, warp_x, warp_y);
  state.warp_motion = std::abs(warp_x) + std::abs(warp_y);
  Save(state, path);

  const int fd = ConnectionNumber(display);
  for (;;) {
    fd_set read;
    FD_ZERO(&read);
    FD_SET(fd, &read);
    select(fd + 1, &read, nullptr, nullptr, nullptr);
    bool moved = Drain(display, opcode, state, state.dx, state.dy);
    while (moved) {
      XWarpPointer(display, None, window, 0, 0, 0, 0, kWidth / 2, kHeight / 2);
      XSync(display, False);
      moved = Drain(display, opcode, state, state.dx, state.dy);
    }
    Save(state, path);
  }
}
