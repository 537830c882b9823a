#include "script/event_file.h"

#include "base/tavilo_error.h"
#include "script/ansi_code_page.h"
#include "script/event_text_reader.h"
#include "script/file_access.h"
#include "script/text_codec.h"

namespace tavilo {

DecodedEventText DecodeEventText(std::string bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::vector<uint32_t> ends;
  EventTextReader reader([&](std::string_view line) {
    if (text.size() + line.size() > kMaxEventTextSize) throw TaviloError("The file is too large.");
    text.append(line);
    ends.push_back(static_cast<uint32_t>(text.size()));
  });
  reader.Feed(bytes);
  std::string().swap(bytes);
  reader.Finish();
  DecodedEventText decoded;
  decoded.lines = PackedLines(std::move(text), std::move(ends));
  decoded.encoding = reader.Encoding();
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

bool FitsAnsiCodePage(const EventList& list) {
  if (AnsiCodePageIsUtf8()) return true;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string_view line = list.Get(i);
    if (!IsAscii(line) && AnsiToUtf8(Utf8ToAnsi(line)) != line) return false;
  }
  return true;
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
