/*
 * Stores lines as one text and a list of end offsets: "ab" and "cde" are "abcde" with ends {2, 5}.
 * Copies of the object share this storage, so each change to it goes through Own first, except in
 * Clear, which lets shared storage go.
 */
#include "script/packed_lines.h"

namespace tavilo {

PackedLines::Storage& PackedLines::Own() {
  if (!storage_) {
    storage_ = std::make_shared<Storage>();
  } else if (storage_.use_count() > 1) {
    storage_ = std::make_shared<Storage>(*storage_);
  }
  return *storage_;
}

void PackedLines::Clear() {
  // Emptied lines that were shared are let go rather than copied; our own
  // keep their room for the next ones.
  if (storage_.use_count() > 1) {
    storage_.reset();
    return;
  }
  if (!storage_) return;
  storage_->text.clear();
  storage_->ends.clear();
}

bool PackedLines::Add(std::string_view line) {
  // The size is checked before Own, so a refused line does not cause a copy.
  const size_t size = storage_ ? storage_->text.size() : 0;
  if (size + line.size() > kMaxPackedTextSize) return false;
  Storage& own = Own();
  own.text.append(line);
  own.ends.push_back(static_cast<uint32_t>(own.text.size()));
  return true;
}

std::string_view PackedLines::Get(size_t index) const {
  const std::vector<uint32_t>& ends = storage_->ends;
  const size_t begin = index == 0 ? 0 : ends[index - 1];
  return std::string_view(storage_->text).substr(begin, ends[index] - begin);
}

bool PackedLines::Replace(size_t index, std::string_view line) {
  // Offsets taken here still hold after Own, as a copy has the same content.
  const size_t begin = index == 0 ? 0 : storage_->ends[index - 1];
  const size_t old_size = storage_->ends[index] - begin;
  if (storage_->text.size() - old_size + line.size() > kMaxPackedTextSize) return false;
  Storage& own = Own();
  own.text.replace(begin, old_size, line);
  // Putting "wxyz" in place of "ab" in "abcde" gives a shift of 2, and ends {2, 5} become {4, 7}.
  const int64_t shift = static_cast<int64_t>(line.size()) - static_cast<int64_t>(old_size);
  for (size_t i = index; i < own.ends.size(); ++i) {
    own.ends[i] = static_cast<uint32_t>(own.ends[i] + shift);
  }
  return true;
}

void PackedLines::RemoveLast() {
  Storage& own = Own();
  own.ends.pop_back();
  own.text.resize(own.ends.empty() ? 0 : own.ends.back());
}

}  // namespace tavilo
