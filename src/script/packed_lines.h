#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavilo {

// Line ends are 32-bit offsets: 4 GiB of text, some 300 million lines.
inline constexpr size_t kMaxPackedTextSize = UINT32_MAX;

// Lines kept back to back in one buffer with the end offset of each, so a
// million lines cost little more than their text. The event list and the
// Qt log views keep their lines this way. A copy shares the lines until
// either side changes them (a log showing a loaded list costs nothing);
// the side that changes them first copies them then, unless it empties
// them.
class PackedLines {
 public:
  PackedLines() = default;
  // Takes lines already packed: `ends` holds each line's end offset in
  // `text`, in rising order, the last one at most text.size().
  PackedLines(std::string text, std::vector<uint32_t> ends)
      : storage_(std::make_shared<Storage>(Storage{std::move(text), std::move(ends)})) {}

  void Clear();
  // False, and nothing added, when the text would pass kMaxPackedTextSize.
  bool Add(std::string_view line);
  size_t Count() const { return storage_ ? storage_->ends.size() : 0; }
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
  struct Storage {
    std::string text;
    std::vector<uint32_t> ends;
  };
  // The lines as this side's own, copied first when they are shared.
  Storage& Own();

  std::shared_ptr<Storage> storage_;
};

}  // namespace tavilo
