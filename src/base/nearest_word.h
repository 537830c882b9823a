#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavilo {

// The word of `words` that `word` most likely meant to be, for "did you
// mean" hints: the nearest by edits (a letter added, left out, changed, or
// two swapped; ASCII case aside), when at most a third of the word's
// letters (at least one) had to change. Empty when none is that near, or
// when `word` is one of them as it is.
std::string NearestWord(std::string_view word, const std::vector<std::string>& words);

}  // namespace tavilo
