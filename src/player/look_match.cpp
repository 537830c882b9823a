/*
 * Decides whether and where a small picture appears inside a larger one. Both are reduced to
 * brightness, and the larger one also gets running totals, so that the sums over a rectangle come
 * from four table reads. A look with hardly any variation is judged by mean colour, at its
 * recorded place alone. Any other look is scored at its recorded place first and accepted there
 * once it reaches kAccept; only if that fails and a search is asked for is every place where it
 * fits scored.
 */
#include "player/look_match.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavilo {
namespace {

// The correlation at or above which a place shows the look.
constexpr double kAccept = 0.9;
// A look whose brightness varies by less (its standard deviation, in
// levels of 255) has no detail to find.
constexpr double kPlainDeviation = 6;
// How far a plain look's colour may be from its place's, each channel's
// mean, for the place to show it.
constexpr double kPlainTolerance = 24;

// Brightness as the eye weighs the channels, 0 to 255.
std::vector<int16_t> Brightness(const RgbImage& image) {
  std::vector<int16_t> values(static_cast<size_t>(image.width) * image.height);
  const uint8_t* p = image.pixels.data();
  for (int16_t& value : values) {
    // The weights add up to 256, so after the shift by 8 a grey pixel keeps its own level and
    // white stays 255.
    value = static_cast<int16_t>((77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8);
    p += 3;
  }
  return values;
}

// Sums over the area's rectangles in constant time.
struct Integral {
  // Row 0 and column 0 of both tables stay zero, so rectangles touching the top or left edge need
  // no special case. For the rows 1 2 and 3 4, the last entry is 3 from above plus the row's 7,
  // which is 10; Of at 1,1 sized 1 by 1 gives 10 - 4 - 3 + 1 = 4.
  Integral(const std::vector<int16_t>& values, int32_t width, int32_t height)
      : stride(width + 1), sum(static_cast<size_t>(stride) * (height + 1)), squares(sum.size()) {
    for (int32_t y = 0; y < height; ++y) {
      int64_t row = 0, row_squares = 0;
      for (int32_t x = 0; x < width; ++x) {
        const int64_t v = values[static_cast<size_t>(y) * width + x];
        row += v;
        row_squares += v * v;
        sum[Index(x + 1, y + 1)] = sum[Index(x + 1, y)] + row;
        squares[Index(x + 1, y + 1)] = squares[Index(x + 1, y)] + row_squares;
      }
    }
  }
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * stride + x; }
  int64_t Of(const std::vector<int64_t>& table, int32_t x, int32_t y, int32_t w, int32_t h) const {
    return table[Index(x + w, y + h)] - table[Index(x, y + h)] - table[Index(x + w, y)] +
           table[Index(x, y)];
  }
  // Must stay declared before sum, and sum before squares: members are initialised in this order,
  // and each size is taken from the one before.
  int32_t stride;
  std::vector<int64_t> sum;
  std::vector<int64_t> squares;
};

// Each channel's mean over the rectangle at `x`,`y` of `image`.
void MeanColour(const RgbImage& image, int32_t x, int32_t y, int32_t w, int32_t h, double mean[3]) {
  double sums[3] = {0, 0, 0};
  for (int32_t row = 0; row < h; ++row) {
    const uint8_t* p = image.At(x, y + row);
    for (int32_t column = 0; column < w; ++column, p += 3) {
      for (int c = 0; c < 3; ++c) sums[c] += p[c];
    }
  }
  for (int c = 0; c < 3; ++c) mean[c] = sums[c] / (static_cast<double>(w) * h);
}

}  // namespace

LookMatch MatchLook(const RgbImage& look, const RgbImage& area, int32_t at_x, int32_t at_y,
                    bool search) {
  const int32_t w = look.width;
  const int32_t h = look.height;
  if (w <= 0 || h <= 0 || area.width < w || area.height < h) return {};
  // The recorded corner can lie outside the area, for instance when the caller clipped the area at
  // a screen edge.
  const bool at_inside =
      at_x >= 0 && at_y >= 0 && at_x + w <= area.width && at_y + h <= area.height;
  const std::vector<int16_t> t = Brightness(look);
  const std::vector<int16_t> a = Brightness(area);
  const Integral integral(a, area.width, area.height);
  const double n = static_cast<double>(w) * h;
  int64_t t_sum = 0, t_squares = 0;
  for (const int16_t v : t) {
    t_sum += v;
    t_squares += int64_t{v} * v;
  }
  // The sum of squared deviations from the mean, not yet divided by n: for 10 and 20 it is 500 -
  // 900 / 2 = 50.
  const double t_spread = static_cast<double>(t_squares) - static_cast<double>(t_sum) * t_sum / n;

  // Clamping at zero keeps a tiny negative rounding error from turning the root into NaN.
  if (std::sqrt(std::max(0.0, t_spread) / n) < kPlainDeviation) {
    if (!at_inside) return {};
    const double a_spread =
        static_cast<double>(integral.Of(integral.squares, at_x, at_y, w, h)) -
        std::pow(static_cast<double>(integral.Of(integral.sum, at_x, at_y, w, h)), 2) / n;
    // Busy content can average to the look's colour, so the place itself must deviate by less than
    // 12 levels.
    if (std::sqrt(std::max(0.0, a_spread) / n) >= 2 * kPlainDeviation) return {};
    double look_mean[3], area_mean[3];
    MeanColour(look, 0, 0, w, h, look_mean);
    MeanColour(area, at_x, at_y, w, h, area_mean);
    for (int c = 0; c < 3; ++c) {
      if (std::abs(look_mean[c] - area_mean[c]) > kPlainTolerance) return {};
    }
    return {true, 0, 0, 1};
  }

  const auto score = [&](int32_t x, int32_t y) {
    const double a_sum = static_cast<double>(integral.Of(integral.sum, x, y, w, h));
    const double a_spread =
        static_cast<double>(integral.Of(integral.squares, x, y, w, h)) - a_sum * a_sum / n;
    // This also keeps the divisor below well above zero: a_spread is at least n here, and t_spread
    // at least 36n because plain looks have already returned.
    if (a_spread < n) return 0.0;  // a plain place shows no look with detail
    int32_t products = 0;
    for (int32_t row = 0; row < h; ++row) {
      const int16_t* ar = a.data() + static_cast<size_t>(y + row) * area.width + x;
      const int16_t* tr = t.data() + static_cast<size_t>(row) * w;
      for (int32_t column = 0; column < w; ++column) {
        products += int32_t{ar[column]} * tr[column];
      }
    }
    return (products - a_sum * static_cast<double>(t_sum) / n) / std::sqrt(a_spread * t_spread);
  };

  if (at_inside) {
    const double there = score(at_x, at_y);
    // The recorded place wins here even if another place would score higher.
    if (there >= kAccept) return {true, 0, 0, there};
  }
  if (!search) return {};
  LookMatch best;
  int64_t best_distance = 0;
  for (int32_t y = 0; y + h <= area.height; ++y) {
    for (int32_t x = 0; x + w <= area.width; ++x) {
      const double s = score(x, y);
      if (s < kAccept) continue;
      // Squared distance is enough for ranking: of two equal copies 3 and 10 pixels away, 9 beats
      // 100.
      const int64_t distance = int64_t{x - at_x} * (x - at_x) + int64_t{y - at_y} * (y - at_y);
      // The best, and of those as good, the nearest.
      if (!best.found || s > best.score + 1e-9 ||
          (std::abs(s - best.score) <= 1e-9 && distance < best_distance)) {
        best = {true, x - at_x, y - at_y, s};
        best_distance = distance;
      }
    }
  }
  return best;
}

}  // namespace tavilo
