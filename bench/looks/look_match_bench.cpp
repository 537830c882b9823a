// What finding a look costs: one 32 x 32 look matched at its place, and
// searched for over the whole default radius (a 232 x 232 area), as the
// player does at each try. Prints rows of the bench table; built for Linux
// and for Windows (run under Wine).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "player/look_match.h"
#include "player/player.h"
#include "support/look_pictures.h"

namespace {

// The median of `runs` timings of `work`, in milliseconds.
template <typename Work>
double MedianMilliseconds(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  using namespace tavilo;
  constexpr int32_t kRadius = kDefaultLookRadius;
  constexpr int32_t kSize = 232;  // 32 + 2 x the radius
  RgbImage recorded = Canvas(kSize, kSize);
  DrawButton(recorded, kRadius - 14, kRadius + 1, 0b110101100011);
  const RgbImage look = Cut(recorded, kRadius, kRadius, 32, 32);
  // There: the same screen. Searched: a busy screen, other buttons
  // everywhere, so that no place is passed over as plain, and the button
  // near a corner.
  RgbImage moved = Canvas(kSize, kSize);
  int label = 1;
  for (int32_t y = 0; y < kSize; y += 29) {
    for (int32_t x = (y / 29) % 2 * 20 - 20; x < kSize; x += 57) {
      DrawButton(moved, x, y, label = label * 7 % 4093);
    }
  }
  DrawButton(moved, kSize - 62, kSize - 32, 0b110101100011);
  bool found = true;
  const double there = MedianMilliseconds(
      50, [&] { found = MatchLook(look, recorded, kRadius, kRadius, true).found && found; });
  const double searched = MedianMilliseconds(
      20, [&] { found = MatchLook(look, moved, kRadius, kRadius, true).found && found; });
  std::printf(
      "| looks: a 32 x 32 look found at its place (median of 50) | %.2f ms | at most 20 ms "
      "| %s |\n",
      there, there <= 20 ? "met" : "**missed**");
  std::printf(
      "| looks: the same searched over the whole %d-pixel radius (median of 20) | %.1f ms "
      "| at most 30 ms | %s |\n",
      kRadius, searched, searched <= 30 ? "met" : "**missed**");
  return found ? 0 : 1;
}
