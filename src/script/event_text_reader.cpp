#include "script/event_text_reader.h"

#include <cstdint>
#include <optional>

#include "base/tavilo_error.h"
#include "script/ansi_code_page.h"
#include "script/text_codec.h"

namespace tavilo {
namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

[[noreturn]] void RefuseNul(uint64_t at) {
  throw TaviloError(
      "The file holds a NUL byte (at byte " + std::to_string(at) + "): it is not a text file.",
      ErrorKind::File);
}

// UTF-16 without a BOM shows by its NULs: text in the Latin range has a
// NUL in every other byte, the high one (the second in little-endian
// order, the first in big-endian). Which order, or none.
std::optional<bool> Utf16BigEndianByItsNuls(std::string_view bytes) {
  size_t even = 0;
  size_t odd = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  const size_t units = bytes.size() / 2;
  if (odd * 2 >= units && even * 8 <= odd) return false;
  if (even * 2 >= units && odd * 8 <= even) return true;
  return std::nullopt;
}

}  // namespace

void EventTextReader::Feed(std::string_view bytes) {
  if (decided_) {
    Decode(bytes);
    return;
  }
  if (head_.empty() && bytes.size() >= head_size_) {
    Decide(bytes);
    return;
  }
  head_.append(bytes);
  if (head_.size() >= head_size_) {
    Decide(head_);
    std::string().swap(head_);
  }
}

void EventTextReader::Decide(std::string_view head) {
  decided_ = true;
  size_t bom = 0;
  if (StartsWith(head, kUtf8Bom)) {
    encoding_ = TextEncoding::Utf8;
    bom = kUtf8Bom.size();
  } else if (StartsWith(head, kUtf16LEBom) || StartsWith(head, kUtf16BEBom)) {
    encoding_ = StartsWith(head, kUtf16BEBom) ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    bom = 2;
  } else if (const size_t nul = head.substr(0, head_size_).find('\0');
             nul != std::string_view::npos) {
    const std::optional<bool> big_endian = Utf16BigEndianByItsNuls(head.substr(0, head_size_));
    if (!big_endian) RefuseNul(nul);
    encoding_ = *big_endian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
  }
  offset_ = bom;
  Decode(head.substr(bom));
}

void EventTextReader::Decode(std::string_view bytes) {
  if (encoding_ == TextEncoding::Ansi || encoding_ == TextEncoding::Utf8) {
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) RefuseNul(offset_ + nul);
    offset_ += bytes.size();
    Split(bytes);
    return;
  }
  offset_ += bytes.size();
  // A character whose bytes go on in the next piece waits for them: an odd
  // byte, and a high surrogate whose low one may follow.
  std::string units;
  std::string_view whole = bytes;
  if (!carry_.empty()) {
    units = carry_ + std::string(bytes);
    whole = units;
  }
  size_t usable = whole.size() - whole.size() % 2;
  if (usable >= 2) {
    const bool big_endian = encoding_ == TextEncoding::Utf16BE;
    const auto last = static_cast<unsigned char>(whole[usable - (big_endian ? 2 : 1)]);
    if (last >= 0xD8 && last <= 0xDB) usable -= 2;
  }
  const std::string text = Utf16ToUtf8(whole.substr(0, usable), encoding_ == TextEncoding::Utf16BE);
  carry_ = std::string(whole.substr(usable));
  if (text.find('\0') != std::string::npos) {
    throw TaviloError("The file holds a NUL character: it is not a text file.", ErrorKind::File);
  }
  Split(text);
}

void EventTextReader::Finish() {
  if (!decided_) {
    Decide(head_);
    std::string().swap(head_);
  }
  if (!carry_.empty()) {
    if (carry_.size() % 2 != 0) {
      throw TaviloError("The file ends in the middle of a UTF-16 character.", ErrorKind::File);
    }
    Split(Utf16ToUtf8(carry_, encoding_ == TextEncoding::Utf16BE));
    carry_.clear();
  }
  if (!line_.empty()) Emit(line_);
  line_.clear();
}

void EventTextReader::Split(std::string_view text) {
  size_t start = 0;
  if (after_cr_ && !text.empty()) {
    after_cr_ = false;
    if (text[0] == '\n') start = 1;
  }
  while (start < text.size()) {
    // A plain scan: find_first_of looks up each byte in the set with a call.
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) {
      CheckLength(line_.size() + (end - start));
      line_.append(text.substr(start));
      return;
    }
    const std::string_view piece = text.substr(start, end - start);
    CheckLength(line_.size() + piece.size());
    Emit(line_.empty() ? piece : std::string_view(line_.append(piece)));
    line_.clear();
    start = end + 1;
    if (text[end] == '\r') {
      if (start < text.size()) {
        if (text[start] == '\n') ++start;
      } else {
        after_cr_ = true;
      }
    }
  }
}

void EventTextReader::CheckLength(size_t size) const {
  if (size <= longest_line_) return;
  throw TaviloError("line " + std::to_string(lines_ + 1) + " is longer than " +
                        std::to_string(longest_line_) +
                        " bytes, far longer than any line of a recording",
                    ErrorKind::File);
}

// The file's own bytes (ANSI, UTF-8) are checked and made UTF-8 a line at a
// time: no multi-byte character of either holds a line break.
void EventTextReader::Emit(std::string_view line) {
  ++lines_;
  const bool own_bytes = encoding_ == TextEncoding::Ansi || encoding_ == TextEncoding::Utf8;
  if (!own_bytes || IsAscii(line)) {
    on_line_(line);
  } else if (encoding_ == TextEncoding::Utf8) {
    if (!IsValidUtf8(line)) throw TaviloError("The file is not valid UTF-8.", ErrorKind::File);
    on_line_(line);
  } else {
    on_line_(AnsiToUtf8(line));
  }
}

}  // namespace tavilo
