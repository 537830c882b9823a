#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "script/text_encoding.h"

namespace tavilo {

// Reads the bytes of an event file as they come, in pieces of any size, and
// hands on each line as UTF-8 without its break; so a file of any size is
// read in bounded memory. The encoding: a byte-order mark, a BOM (UTF-8, then
// UTF-16 LE, then UTF-16 BE); without one, UTF-16 when the NUL bytes of its
// beginning fall in every other byte (little- or big-endian by where they
// fall); otherwise the ANSI code page. Lines end at CR LF, LF or CR; a break
// at the very end adds no empty line. A file is read whole or refused: any
// other NUL, invalid UTF-8 after its BOM and half a UTF-16 character at the
// end throw TaviloError with the reason.
class EventTextReader {
 public:
  // `head_size`: how much of a file without a BOM decides whether it is
  // UTF-16.
  explicit EventTextReader(std::function<void(std::string_view line)> on_line,
                           size_t head_size = kDefaultHeadSize)
      : on_line_(std::move(on_line)), head_size_(head_size) {}

  // From now on a line longer than `bytes` is refused at its number, when
  // that much of it has come and no more of it is kept: a stream then
  // takes bounded memory whatever it holds.
  void LimitLines(size_t bytes) { longest_line_ = bytes; }

  void Feed(std::string_view bytes);
  // The bytes ended: the last line, and the checks that need the end.
  void Finish();
  // Known once the first bytes are read (at the latest at Finish).
  TextEncoding Encoding() const { return encoding_; }

  static constexpr size_t kDefaultHeadSize = 1 << 16;
  // Ten times the longest line Tavilo writes (a LOOK line of 64 x 64
  // pixels that do not compress, about 25 KB).
  static constexpr size_t kLongestStreamedLine = 256 * 1024;

 private:
  // Decides the encoding by the file's first bytes, then reads them.
  void Decide(std::string_view head);
  void Decode(std::string_view bytes);
  // Cuts text into lines, keeping a line that goes on in the next piece.
  void Split(std::string_view text);
  void Emit(std::string_view line);
  // Refuses the line being read when it holds more than `size` bytes.
  void CheckLength(size_t size) const;

  std::function<void(std::string_view)> on_line_;
  size_t head_size_;
  TextEncoding encoding_ = TextEncoding::Ansi;
  bool decided_ = false;
  std::string head_;       // bytes kept until the encoding is decided
  std::string carry_;      // UTF-16 bytes of a character not yet whole
  std::string line_;       // a line not yet ended
  bool after_cr_ = false;  // the last byte was a CR: an LF next is its pair
  uint64_t offset_ = 0;    // in the file, of the next byte decoded, for messages
  uint64_t lines_ = 0;     // handed on so far
  size_t longest_line_ = SIZE_MAX;
};

}  // namespace tavilo
