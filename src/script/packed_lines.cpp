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

bool PackedLines::Replace(size_t index, std::string_view line) {
  const size_t begin = index == 0 ? 0 : ends_[index - 1];
  const size_t old_size = ends_[index] - begin;
  if (text_.size() - old_size + line.size() > kMaxPackedTextSize) return false;
  text_.replace(begin, old_size, line);
  const int64_t shift = static_cast<int64_t>(line.size()) - static_cast<int64_t>(old_size);
  for (size_t i = index; i < ends_.size(); ++i) {
    ends_[i] = static_cast<uint32_t>(ends_[i] + shift);
  }
  return true;
}

void PackedLines::RemoveLast() {
  ends_.pop_back();
  text_.resize(ends_.empty() ? 0 : ends_.back());
}

}  // namespace tavilo
