/*
 * Holds a run until the screen shows a recorded picture, and keeps how far from its expected place
 * it turned up, for the next press to take. The picture is decoded once, then the area around its
 * expected place is read and matched again after each slice of waiting. The loop ends with a
 * match, with a stop, which returns false, or with the timeout, which throws an error naming the
 * place.
 */
#include "player/look_waiting.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/rgb_image.h"
#include "base/tavilo_error.h"
#include "input/desktop_screen.h"
#include "player/look_match.h"
#include "script/look_data.h"

namespace tavilo {
namespace {

// The look beside what the screen showed at its place (grey where the
// screen was not read), for a person to see why a run stopped.
RgbImage SideBySide(const RgbImage& look, const RgbImage& area, int32_t at_x, int32_t at_y) {
  // For a look 40 wide the result is 84 wide, with the screen's half starting at 44. An empty area
  // fails the bounds test for every pixel, so that half stays grey.
  constexpr int32_t kGap = 4;
  RgbImage both;
  both.Resize(look.width * 2 + kGap, look.height);
  std::fill(both.pixels.begin(), both.pixels.end(), 128);
  for (int32_t y = 0; y < look.height; ++y) {
    for (int32_t x = 0; x < look.width; ++x) {
      std::copy(look.At(x, y), look.At(x, y) + 3, both.At(x, y));
      const int32_t ax = at_x + x;
      const int32_t ay = at_y + y;
      if (ax >= 0 && ay >= 0 && ax < area.width && ay < area.height) {
        std::copy(area.At(ax, ay), area.At(ax, ay) + 3, both.At(look.width + kGap + x, y));
      }
    }
  }
  return both;
}

}  // namespace

bool LookWaiting::Await(const LookStep& look, const Search& search) {
  // Cleared first, so that a shift from an earlier look cannot move a later press when this call
  // ends without a match.
  shift_ = {};
  DesktopScreen* screen = input_.Screen();
  int32_t screen_width = 0;
  int32_t screen_height = 0;
  if (screen == nullptr || !input_.GetScreenSize(screen_width, screen_height)) {
    if (!not_awaited_said_) report_.LooksNotAwaited();
    not_awaited_said_ = true;
    return true;
  }
  RgbImage picture;
  std::string why;
  // Data that cannot be decoded fails the line at once instead of after the whole timeout.
  if (!DecodeLookData(look.data, look.width, look.height, picture, why)) {
    throw TaviloError(why, ErrorKind::Line);
  }
  const int32_t x = Shifted(look.x, search.shift.dx);
  const int32_t y = Shifted(look.y, search.shift.dy);
  // The area searched: the look's place and the radius around it, on the
  // screen and within the followed window.
  const int64_t radius = std::max(0, search.radius);
  // With x 100, width 40 and radius 20 the area spans 80 to 160, and look_x below becomes 20.
  // Clipping changes area.left, so look_x and look_y are worked out only after both cuts.
  ScreenArea area = ScreenArea{x - radius, y - radius, int64_t{x} + look.width + radius,
                               int64_t{y} + look.height + radius}
                        .OnScreen(screen_width, screen_height);
  if (search.window != nullptr) {
    const DesktopWindow& window = *search.window;
    area = area.Within(
        {window.x, window.y, int64_t{window.x} + window.width, int64_t{window.y} + window.height});
  }
  const auto look_x = static_cast<int32_t>(x - area.left);
  const auto look_y = static_cast<int32_t>(y - area.top);
  const int32_t centre_x = Shifted(x, look.width / 2);
  const int32_t centre_y = Shifted(y, look.height / 2);
  WaitDeadline deadline(search.timeout_seconds);
  RgbImage shown;
  for (;;) {
    const bool read = ReadScreenArea(*screen, area, shown);
    if (read) {
      // Searching is always on because the area already sets the limits: with radius 0 it is no
      // larger than the look, which leaves a single place to try.
      const LookMatch match = MatchLook(picture, shown, look_x, look_y, true);
      if (match.found) {
        // Measured from the place already moved by the window's shift, so that shift is not
        // included here.
        shift_ = {match.dx, match.dy};
        return true;
      }
    }
    // Tested after an attempt, so even a timeout of zero gets one look at the screen. A failed
    // read counts as not shown yet and is tried again until then.
    if (deadline.Passed()) {
      char figure[32];
      std::snprintf(figure, sizeof figure, "%g", deadline.Seconds());
      std::string message = "the screen did not show what was recorded near " +
                            std::to_string(centre_x) + ":" + std::to_string(centre_y) + " within " +
                            figure + " s";
      const std::string kept =
          report_.KeepMissedLook(SideBySide(picture, read ? shown : RgbImage(), look_x, look_y));
      if (!kept.empty()) message += " (recorded, then shown: " + kept + ")";
      throw TaviloError(message, ErrorKind::Line);
    }
    report_.LookAwaited(centre_x, centre_y, deadline.SecondsLeft());
    if (!wait_.WaitSlice(kAgainMilliseconds)) return false;
    deadline.Wait(kAgainMilliseconds);
  }
}

}  // namespace tavilo
