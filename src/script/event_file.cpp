#include "script/event_file.h"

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

// Cuts `text` from `begin` into lines in place: the line breaks (CR LF, LF,
// CR) are squeezed out and each line's end is noted. A NUL ends the text; a
// break at the very end adds no empty line.
PackedLines SplitLines(std::string text, size_t begin) {
  const size_t nul = text.find('\0', begin);
  const size_t end = nul == std::string::npos ? text.size() : nul;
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
    decoded.lines = SplitLines(std::move(bytes), kUtf8Mark.size());
  } else if (StartsWith(view, kUtf16LEMark) || StartsWith(view, kUtf16BEMark)) {
    const bool big_endian = StartsWith(view, kUtf16BEMark);
    decoded.encoding = big_endian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    decoded.lines = SplitLines(Utf16ToUtf8(view.substr(2), big_endian), 0);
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
  DecodedEventText decoded = DecodeEventText(ReadWholeFile(path));
  list.AssignPacked(std::move(decoded.lines));
  list.SetEncoding(decoded.encoding);
}

}  // namespace tavilo
