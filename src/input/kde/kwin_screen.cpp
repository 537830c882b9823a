/*
 * Captures an area of the screen through KWin's screenshot service and turns it into RGB. Read
 * opens the bus connection at its first use and keeps it, then sends the request with the write
 * end of a pipe. The answer on the bus describes the pixels and the pipe carries them, so the
 * answer is read first: its stride and height say how many bytes to expect. Convert checks format,
 * shape and byte count before it resizes the caller's image, so a rejected capture leaves that
 * image as it was.
 */
#include "input/kde/kwin_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "base/tavilo_error.h"
#include "input/kde/kde_permission.h"
#include "input/kde/kwin_scripts.h"

namespace tavilo {
namespace {

constexpr const char* kScreenShotPath = "/org/kde/KWin/ScreenShot2";
constexpr const char* kScreenShotInterface = "org.kde.KWin.ScreenShot2";
// How long KWin is given to write the pixels.
constexpr auto kPixelsLimit = std::chrono::seconds(2);
// QImage's 32-bit formats, which all lie in memory as blue, green, red and
// alpha (or padding): RGB32, ARGB32, ARGB32_Premultiplied.
constexpr uint32_t kFormats[] = {4, 5, 6};

[[noreturn]] void Fail(const std::string& what) {
  throw TaviloError(what, ErrorKind::Desktop);
}

// A descriptor closed when it goes.
struct Descriptor {
  // -1 means there is nothing to close. Read sets it after closing the write end by hand, so that
  // the same number is not closed twice.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads the capture's answer (a{sv}); fields of the wrong type are errors.
KWinScreen::Capture ReadCapture(sd_bus_message* answer) {
  KWinScreen::Capture capture;
  // Follows the order of kKeys and fields below; the three must be kept in step.
  bool seen[4] = {false, false, false, false};
  if (sd_bus_message_enter_container(answer, 'a', "{sv}") <= 0) Fail("KWin's capture said nothing");
  while (sd_bus_message_enter_container(answer, 'e', "sv") > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(answer, "s", &key) < 0) Fail("KWin's capture is unreadable");
    static const char* const kKeys[] = {"width", "height", "stride", "format"};
    uint32_t* const fields[] = {&capture.width, &capture.height, &capture.stride, &capture.format};
    int which = -1;
    for (int i = 0; i < 4; ++i) {
      if (std::strcmp(key, kKeys[i]) == 0) which = i;
    }
    if (which < 0) {
      // The value must be read past even when it is not wanted, since sd-bus does not leave a
      // container before its end.
      sd_bus_message_skip(answer, "v");
    } else if (sd_bus_message_read(answer, "v", "u", fields[which]) < 0) {
      Fail("KWin's capture gave its " + std::string(key) + " as no number");
    } else {
      seen[which] = true;
    }
    sd_bus_message_exit_container(answer);
  }
  sd_bus_message_exit_container(answer);
  for (int i = 0; i < 4; ++i) {
    // A field that did not come would still hold its default 0, so it is refused here.
    if (!seen[i]) Fail("KWin's capture did not give its pixels' size and stride");
  }
  return capture;
}

// Reads `size` bytes from `fd` while KWin writes them; fewer when it stops
// early or takes too long.
std::string ReadPixels(int fd, size_t size) {
  std::string bytes(size, '\0');
  size_t done = 0;
  // One deadline for the whole picture, not for a single read, so a slow trickle of bytes cannot
  // stretch the wait.
  const auto until = std::chrono::steady_clock::now() + kPixelsLimit;
  while (done < size) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable = {fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // A pipe hands over what it holds at the moment, so a large picture arrives in many pieces,
    // each put after the last.
    const ssize_t got = ::read(fd, &bytes[done], size - done);
    if (got < 0 && errno == EINTR) continue;
    // 0 is the end of the pipe: the write ends are all closed.
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  // Cut to what really came, so that Convert can compare the size with what was promised.
  bytes.resize(done);
  return bytes;
}

}  // namespace

void KWinScreen::Convert(const Capture& capture, const std::string& bytes, int32_t width,
                         int32_t height, RgbImage& pixels) {
  bool known = false;
  for (const uint32_t format : kFormats) known = known || capture.format == format;
  if (!known) Fail("KWin's capture came in format " + std::to_string(capture.format));
  // Dividing the stride avoids a product that could overflow: a stride of 7680 holds 1920 pixels,
  // enough for a width of 1920 and too short for 1921.
  if (capture.width == 0 || capture.height == 0 || capture.width > 65536 ||
      capture.height > 65536 || capture.stride / 4 < capture.width) {
    Fail("KWin's capture is " + std::to_string(capture.width) + "x" +
         std::to_string(capture.height) + " with a stride of " + std::to_string(capture.stride));
  }
  // Multiplied in 64 bits, as the stride has no upper bound here and a 32-bit product could wrap
  // to a small number.
  const uint64_t needed = uint64_t{capture.stride} * capture.height;
  if (bytes.size() < needed) {
    Fail("KWin's capture gave " + std::to_string(bytes.size()) + " bytes of " +
         std::to_string(needed));
  }
  pixels.Resize(width, height);
  for (int32_t row = 0; row < height; ++row) {
    // Picks the nearest earlier row without blending. With 200 captured rows for 100 asked, row 99
    // reads row 198; as row is below height, the result stays below capture.height. Columns work
    // the same way.
    const uint64_t from_row = uint64_t{static_cast<uint32_t>(row)} * capture.height / height;
    for (int32_t column = 0; column < width; ++column) {
      const uint64_t from_column = uint64_t{static_cast<uint32_t>(column)} * capture.width / width;
      const auto* bgra = reinterpret_cast<const uint8_t*>(bytes.data()) +
                         from_row * capture.stride + from_column * 4;
      uint8_t* rgb = pixels.At(column, row);
      // Turns blue, green, red into red, green, blue; the fourth byte is dropped.
      rgb[0] = bgra[2];
      rgb[1] = bgra[1];
      rgb[2] = bgra[0];
    }
  }
}

bool KWinScreen::Read(int32_t x, int32_t y, int32_t width, int32_t height, RgbImage& pixels) {
  if (width <= 0 || height <= 0) return false;
  if (bus_ == nullptr) {
    int code = 0;
    bus_ = OpenSessionBus(code);
    if (bus_ == nullptr) Fail("cannot reach the session bus, through which KWin shows its screen");
  }
  int ends[2] = {-1, -1};
  // Close-on-exec keeps a child process from inheriting the write end, which would hold the pipe
  // open after KWin is done.
  if (::pipe2(ends, O_CLOEXEC) != 0) Fail("cannot make a pipe for KWin's capture");
  Descriptor reading{ends[0]};
  Descriptor writing{ends[1]};
  BusError error;
  Message answer;
  // The 2 before the options is the number of entries in the a{sv}; each entry then gives its key,
  // its type and its value. The h at the end passes the pipe's write end.
  const int code =
      sd_bus_call_method(bus_.get(), kKWinService, kScreenShotPath, kScreenShotInterface,
                         "CaptureArea", &error.error, &answer.message, "iiuua{sv}h", x, y,
                         static_cast<uint32_t>(width), static_cast<uint32_t>(height), 2,
                         "include-cursor", "b", 0, "native-resolution", "b", 0, writing.fd);
  // KWin writes through its own copy; the pipe ends when it closes that.
  ::close(writing.fd);
  writing.fd = -1;
  if (code < 0) {
    if (error.error.name != nullptr && std::strstr(error.error.name, "NoAuthorized") != nullptr) {
      Fail(KdePermissionMissing("org.kde.KWin.ScreenShot2", "X-KDE-DBUS-Restricted-Interfaces"));
    }
    Fail("KWin did not show its screen: " + error.Text(code));
  }
  const Capture capture = ReadCapture(answer.message);
  // Checked before ReadPixels, which allocates stride times height bytes at once: 7680 by 1080 is
  // 8294400. Convert's own checks would come after that allocation.
  if (capture.height > 65536 || capture.stride > 65536 * 4) {
    Fail("KWin's capture is " + std::to_string(capture.width) + "x" +
         std::to_string(capture.height) + " with a stride of " + std::to_string(capture.stride));
  }
  Convert(capture, ReadPixels(reading.fd, size_t{capture.stride} * capture.height), width, height,
          pixels);
  return true;
}

}  // namespace tavilo
