// A window for the looks' tests: it draws one button (support/look_pictures.h)
// that may come late, sit elsewhere in the window or come in another shade,
// and that is lighter under the pointer and darker while pressed, as real
// buttons are. It ends at the first press of the left button: status 0 when
// the press was on the button, 3 when it was not.
//   look_target [--at X,Y] [--late MS] [--shade N] [--never] [--decoy X,Y]
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/look_pictures.h"

// Last: Xlib's macros would rename what the headers above use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kLabel = 0b101100111010;

struct Place {
  int x = 100;
  int y = 80;
};

bool ReadPlace(const char* text, Place& place) {
  return std::sscanf(text, "%d,%d", &place.x, &place.y) == 2;
}

}  // namespace

int main(int argc, char** argv) {
  Place button;
  Place decoy;
  bool with_decoy = false;
  bool never = false;
  int late_ms = 0;
  int shade = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool more = i + 1 < argc;
    if (arg == "--at" && more) {
      ReadPlace(argv[++i], button);
    } else if (arg == "--decoy" && more) {
      with_decoy = ReadPlace(argv[++i], decoy);
    } else if (arg == "--late" && more) {
      late_ms = std::atoi(argv[++i]);
    } else if (arg == "--shade" && more) {
      shade = std::atoi(argv[++i]);
    } else if (arg == "--never") {
      never = true;
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const int screen = DefaultScreen(display);
  Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 200, 150, kWidth, kHeight, 0, 0, 0);
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | PMinSize | PMaxSize;
  hints.x = 200;
  hints.y = 150;
  hints.min_width = hints.max_width = kWidth;
  hints.min_height = hints.max_height = kHeight;
  XSetWMNormalHints(display, window, &hints);
  XStoreName(display, window, "Tavilo look target");
  XClassHint class_hint{const_cast<char*>("look_target"), const_cast<char*>("LookTarget")};
  XSetClassHint(display, window, &class_hint);
  XSelectInput(display, window,
               ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   EnterWindowMask | LeaveWindowMask);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);

  const auto start = std::chrono::steady_clock::now();
  const auto shown = [&] {
    return !never && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(late_ms);
  };
  bool hover = false;
  bool pressed = false;
  bool drawn_shown = false;
  const auto on_button = [&](int x, int y) {
    return shown() && x >= button.x && x < button.x + 60 && y >= button.y && y < button.y + 30;
  };
  const auto draw = [&] {
    tavilo::RgbImage canvas = tavilo::Canvas(kWidth, kHeight, 236);
    if (with_decoy) tavilo::DrawButton(canvas, decoy.x, decoy.y, kLabel, shade);
    drawn_shown = shown();
    if (drawn_shown) {
      tavilo::DrawButton(canvas, button.x, button.y, kLabel, shade,
                         pressed ? -40 : (hover ? 25 : 0));
    }
    // 32 bits a pixel, blue in the lowest byte, as a 24-bit TrueColor server
    // lays them out.
    char* data = static_cast<char*>(std::malloc(static_cast<size_t>(kWidth) * kHeight * 4));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = canvas.At(x, y);
        char* out = data + (static_cast<size_t>(y) * kWidth + x) * 4;
        out[0] = static_cast<char>(p[2]);
        out[1] = static_cast<char>(p[1]);
        out[2] = static_cast<char>(p[0]);
        out[3] = 0;
      }
    }
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0, data,
                                 kWidth, kHeight, 32, 0);
    XPutImage(display, window, gc, image, 0, 0, 0, 0, kWidth, kHeight);
    XDestroyImage(image);  // frees data
    XFlush(display);
  };

  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      switch (event.type) {
        case Expose:
          draw();
          break;
        case MotionNotify:
        case EnterNotify: {
          const bool over = on_button(event.xmotion.x, event.xmotion.y);
          if (over != hover) {
            hover = over;
            draw();
          }
          break;
        }
        case ButtonPress:
          if (event.xbutton.button != Button1) break;
          if (!on_button(event.xbutton.x, event.xbutton.y)) {
            std::printf("missed %d,%d\n", event.xbutton.x, event.xbutton.y);
            return 3;
          }
          pressed = true;
          draw();
          break;
        case ButtonRelease:
          if (event.xbutton.button == Button1 && pressed) {
            std::printf("pressed\n");
            return 0;
          }
          break;
        default:
          break;
      }
    }
    if (shown() != drawn_shown) draw();
    const int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval wait{0, 20000};
    select(fd + 1, &readable, nullptr, nullptr, &wait);
  }
}
