#pragma once

#include <string>
#include <utility>
#include <vector>

#include "script/text_encoding.h"

namespace tavilo {

// The program-wide ordered list of event lines, positions counted from 0.
// Lines are UTF-8 text without line breaks. The list also remembers the text
// encoding of the file it was last loaded from; emptying it keeps that.
class EventList {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  int Count() const { return static_cast<int>(lines_.size()); }

  // The line at `index`; throws "List index out of bounds (index)" when the
  // index is negative or at or past the end.
  const std::string& Get(int index) const;

  const std::vector<std::string>& Lines() const { return lines_; }
  void Assign(std::vector<std::string> lines) { lines_ = std::move(lines); }

  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

 private:
  std::vector<std::string> lines_;
  TextEncoding encoding_ = TextEncoding::Ansi;
};

}  // namespace tavilo
