#include "script/packed_lines.h"

namespace tavilo {

void PackedLines::Clear() {
  text_.clear();
  ends_.clear();
}

bool PackedLines::Add(std::string_view line) {
  if (text_.size() + line.size() > kMaxPackedTextSize) return false;
  text_.append(line);
  ends_.push_back(static_cast<uint32_t>(text_.size()));
  return true;
}

std::string_view PackedLines::Get(size_t index) const {
  const size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(text_).substr(begin, ends_[index] - begin);
}

}  // namespace tavilo
