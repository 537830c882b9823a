#include "script/event_file.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/tavilo_error.h"
#include "script/ansi_code_page.h"
#include "script/event_text_reader.h"
#include "script/file_access.h"
#include "script/memory_pages.h"
#include "script/text_codec.h"

namespace tavilo {

// The lines are written back into the file's own bytes, so a load holds
// its text once: a line read from those bytes never starts before the end
// of the lines written so far. A line made elsewhere while they are still
// being read (converted from the code page, or from UTF-16) moves the text
// to a string of its own; once every byte is read, any line may be written.
DecodedEventText DecodeEventText(std::string bytes) {
  std::string moved;
  bool in_place = true;
  bool all_read = false;
  size_t size = 0;
  std::vector<uint32_t> ends;
  // A line a break, so the ends are not copied as they grow.
  ReserveForWriting(ends, static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  EventTextReader reader([&](std::string_view line) {
    if (size + line.size() > kMaxEventTextSize)
      throw TaviloError("The file is too large.", ErrorKind::File);
    // std::less orders any two pointers, also those into other buffers.
    const std::less<const char*> before;
    const bool ahead = !before(line.data(), bytes.data() + size) &&
                       !before(bytes.data() + bytes.size(), line.data() + line.size());
    if (in_place && (ahead || all_read)) {
      if (size + line.size() > bytes.size()) bytes.resize(size + line.size());
      std::memmove(bytes.data() + size, line.data(), line.size());
    } else {
      if (in_place) {
        moved.reserve(bytes.size());
        moved.assign(bytes, 0, size);
        in_place = false;
      }
      moved.append(line);
    }
    size += line.size();
    ends.push_back(static_cast<uint32_t>(size));
  });
  reader.Feed(bytes);
  all_read = true;
  reader.Finish();
  std::string text;
  if (in_place) {
    bytes.resize(size);
    text = std::move(bytes);
  } else {
    std::string().swap(bytes);
    text = std::move(moved);
  }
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
      return std::string(kUtf8Bom) + text;
    case TextEncoding::Utf16LE:
      return std::string(kUtf16LEBom) + Utf8ToUtf16(text, false);
    case TextEncoding::Utf16BE:
      return std::string(kUtf16BEBom) + Utf8ToUtf16(text, true);
    case TextEncoding::Ansi:
      break;
  }
  if (AnsiCodePageIsUtf8()) return std::string(kUtf8Bom) + text;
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
    throw TaviloError(path + ": " + error.what(), ErrorKind::File);
  }
  list.AssignPacked(std::move(decoded.lines));
  list.SetEncoding(decoded.encoding);
}

}  // namespace tavilo
