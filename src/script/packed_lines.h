#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavilo {

// Line ends are 32-bit offsets: 4 GiB of text, some 300 million lines.
inline constexpr size_t kMaxPackedTextSize = UINT32_MAX;

// Lines kept back to back in one buffer with the end offset of each, so a
// million lines cost little more than their text. The event list and the
// Qt log views keep their lines this way.
class PackedLines {
 public:
  PackedLines() = default;
  // Takes lines already packed: `ends` holds each line's end offset in
  // `text`, in rising order, the last one at most text.size().
  PackedLines(std::string text, std::vector<uint32_t> ends)
      : text_(std::move(text)), ends_(std::move(ends)) {}

  void Clear();
  // False, and nothing added, when the text would pass kMaxPackedTextSize.
  bool Add(std::string_view line);
  size_t Count() const { return ends_.size(); }
  // The line at `index`, which must be below Count(); valid until the lines
  // next change.
  std::string_view Get(size_t index) const;
  // Puts `line` in place of the line at `index`, which must be below
  // Count(); the lines after it move. False, and nothing changed, when the
  // text would pass kMaxPackedTextSize.
  bool Replace(size_t index, std::string_view line);
  // Takes the last line away; there must be one.
  void RemoveLast();

 private:
  std::string text_;
  std::vector<uint32_t> ends_;
};

}  // namespace tavilo
