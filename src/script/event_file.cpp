#include "script/event_file.h"

#include "script/ansi_code_page.h"
#include "script/file_access.h"
#include "script/tavilo_error.h"
#include "script/text_codec.h"

namespace tavilo {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace

DecodedEventText DecodeEventText(std::string_view bytes) {
  DecodedEventText decoded;
  if (StartsWith(bytes, kUtf8Mark)) {
    decoded.encoding = TextEncoding::Utf8;
    const std::string_view text = bytes.substr(kUtf8Mark.size());
    // Loading such a file as an empty list would let the next Save wipe it.
    if (!IsValidUtf8(text)) throw TaviloError("The file is not valid UTF-8.");
    decoded.lines = SplitLines(text);
  } else if (StartsWith(bytes, kUtf16LEMark) || StartsWith(bytes, kUtf16BEMark)) {
    const bool big_endian = StartsWith(bytes, kUtf16BEMark);
    decoded.encoding = big_endian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    decoded.lines = SplitLines(Utf16ToUtf8(bytes.substr(2), big_endian));
  } else {
    decoded.encoding = TextEncoding::Ansi;
    decoded.lines = SplitLines(AnsiToUtf8(bytes));
  }
  return decoded;
}

std::string EncodeEventText(const std::vector<std::string>& lines, TextEncoding encoding) {
  std::string text;
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  text.reserve(size);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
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
  return Utf8ToAnsi(text);
}

void SaveEventFile(const std::string& path, const EventList& list) {
  ReplaceFileAtomically(path, EncodeEventText(list.Lines(), list.Encoding()));
}

void LoadEventFile(const std::string& path, EventList& list) {
  DecodedEventText decoded = DecodeEventText(ReadWholeFile(path));
  list.Assign(std::move(decoded.lines));
  list.SetEncoding(decoded.encoding);
}

}  // namespace tavilo
