/*
 * Measures a word against candidates with an edit-distance table and keeps the closest within a
 * limit that grows with its length.
 */
#include "base/nearest_word.h"

#include <algorithm>

#include "base/ascii_text.h"

namespace tavilo {
namespace {

// Edits from `a` to `b` (Damerau's optimal string alignment, case aside).
size_t Edits(std::string_view a, std::string_view b) {
  const std::string x = UpperAsciiCopy(a);
  const std::string y = UpperAsciiCopy(b);
  // d[i][j] is the cost of turning the first i letters of x into the first j of y; row and column
  // 0 are pure additions or removals.
  std::vector<std::vector<size_t>> d(x.size() + 1, std::vector<size_t>(y.size() + 1));
  for (size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= x.size(); ++i) {
    for (size_t j = 1; j <= y.size(); ++j) {
      const size_t change = x[i - 1] == y[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // Two swapped neighbours cost one edit: MVOE to MOVE is 1, not 2.
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[x.size()][y.size()];
}

}  // namespace

std::string NearestWord(std::string_view word, const std::vector<std::string>& words) {
  if (word.empty()) return "";
  const size_t most = std::max<size_t>(1, word.size() / 3);
  std::string nearest;
  // Starting one above the limit lets exactly `most` edits pass, and the strict comparison keeps
  // the earlier of equals.
  size_t best = most + 1;
  for (const std::string& candidate : words) {
    if (candidate == word) return "";
    const size_t edits = Edits(word, candidate);
    if (edits < best) {
      best = edits;
      nearest = candidate;
    }
  }
  return nearest;
}

}  // namespace tavilo
