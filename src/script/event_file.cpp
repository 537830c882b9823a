#include "script/event_file.h"

#include <optional>

#include "base/tavilo_error.h"
#include "script/ansi_code_page.h"
#include "script/file_access.h"
#include "script/text_codec.h"

namespace tavilo {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Text holds no NUL: a file is read whole or refused, never cut short.
void RefuseNul(std::string_view text, size_t offset) {
  const size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return;
  throw TaviloError("The file holds a NUL byte (at byte " + std::to_string(offset + nul) +
                    "): it is not a text file.");
}

// UTF-16 without a mark shows by its NULs: text in the Latin range has a
// NUL in every other byte, the high one (the second in little-endian
// order, the first in big-endian). Which order, or none.
std::optional<bool> Utf16BigEndianByItsNuls(std::string_view bytes) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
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

std::string Utf16Text(std::string_view bytes, bool big_endian) {
  if (bytes.size() % 2 != 0) {
    throw TaviloError("The file ends in the middle of a UTF-16 character.");
  }
  std::string text = Utf16ToUtf8(bytes, big_endian);
  if (text.find('\0') != std::string::npos) {
    throw TaviloError("The file holds a NUL character: it is not a text file.");
  }
  return text;
}

// Cuts `text` from `begin` into lines in place: the line breaks (CR LF, LF,
// CR) are squeezed out and each line's end is noted; a break at the very end
// adds no empty line.
PackedLines SplitLines(std::string text, size_t begin) {
  const size_t end = text.size();
  std::vector<uint32_t> ends;
  size_t breaks = 0;
  for (size_t i = begin; i < end; ++i) {
    breaks += text[i] == '\n' || (text[i] == '\r' && (i + 1 == end || text[i + 1] != '\n'));
  }
  ends.reserve(breaks + 1);

  size_t out = 0;
  size_t line_start = 0;
  for (size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      text[out++] = c;
      continue;
    }
    ends.push_back(static_cast<uint32_t>(out));
    line_start = out;
    if (c == '\r' && i + 1 < end && text[i + 1] == '\n') ++i;
  }
  if (out > line_start) ends.push_back(static_cast<uint32_t>(out));
  text.resize(out);
  if (text.size() > kMaxEventTextSize) throw TaviloError("The file is too large.");
  return PackedLines(std::move(text), std::move(ends));
}

}  // namespace

DecodedEventText DecodeEventText(std::string bytes) {
  DecodedEventText decoded;
  const std::string_view view(bytes);
  if (StartsWith(view, kUtf8Mark)) {
    decoded.encoding = TextEncoding::Utf8;
    // Loading such a file as an empty list would let the next Save wipe it.
    if (!IsValidUtf8(view.substr(kUtf8Mark.size()))) {
      throw TaviloError("The file is not valid UTF-8.");
    }
    RefuseNul(view.substr(kUtf8Mark.size()), kUtf8Mark.size());
    decoded.lines = SplitLines(std::move(bytes), kUtf8Mark.size());
  } else if (StartsWith(view, kUtf16LEMark) || StartsWith(view, kUtf16BEMark)) {
    const bool big_endian = StartsWith(view, kUtf16BEMark);
    decoded.encoding = big_endian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    decoded.lines = SplitLines(Utf16Text(view.substr(2), big_endian), 0);
  } else if (view.find('\0') != std::string_view::npos) {
    const std::optional<bool> big_endian = Utf16BigEndianByItsNuls(view);
    if (!big_endian) RefuseNul(view, 0);
    decoded.encoding = *big_endian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    decoded.lines = SplitLines(Utf16Text(view, *big_endian), 0);
  } else {
    decoded.encoding = TextEncoding::Ansi;
    // Recorded lines are ASCII, which reads the same in every code page.
    if (IsAscii(view)) {
      decoded.lines = SplitLines(std::move(bytes), 0);
    } else {
      decoded.lines = SplitLines(AnsiToUtf8(view), 0);
    }
  }
  return decoded;
}

std::string JoinedEventLines(const EventList& list) {
  std::string text;
  size_t size = 0;
  for (int i = 0; i < list.Count(); ++i) size += list.Get(i).size() + 2;
  text.reserve(size);
  for (int i = 0; i < list.Count(); ++i) {
    text += list.Get(i);
    text += "\r\n";
  }
  return text;
}

std::string EncodeEventText(const EventList& list, TextEncoding encoding) {
  const std::string text = JoinedEventLines(list);
  switch (encoding) {
    case TextEncoding::Utf8:
      return std::string(kUtf8Mark) + text;
    case TextEncoding::Utf16LE:
      return std::string(kUtf16LEMark) + Utf8ToUtf16(text, false);
    case TextEncoding::Utf16BE:
      return std::string(kUtf16BEMark) + Utf8ToUtf16(text, true);
    case TextEncoding::Ansi:
      break;
  }
  if (AnsiCodePageIsUtf8()) return std::string(kUtf8Mark) + text;
  return IsAscii(text) ? text : Utf8ToAnsi(text);
}

void SaveEventFile(const std::string& path, const EventList& list, bool owner_only) {
  ReplaceFileAtomically(path, EncodeEventText(list, list.Encoding()), owner_only);
}

void LoadEventFile(const std::string& path, EventList& list) {
  std::string bytes = ReadWholeFile(path);
  DecodedEventText decoded;
  try {
    decoded = DecodeEventText(std::move(bytes));
  } catch (const TaviloError& error) {
    throw TaviloError(path + ": " + error.what());
  }
  list.AssignPacked(std::move(decoded.lines));
  list.SetEncoding(decoded.encoding);
}

}  // namespace tavilo
