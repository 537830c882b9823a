// Bytes of an event file, through every encoding path: decoding either fails
// with an error (only for text that would be cut short: a NUL, invalid UTF-8
// after its mark, half a UTF-16 character) or gives lines without line
// breaks or NULs, and saving those lines in the remembered encoding reads
// back the same lines. Read by the reader itself, in pieces or whole, the
// bytes give the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "script/event_file.h"
#include "script/event_list.h"
#include "script/event_text_reader.h"

namespace {

std::vector<std::string> Read(const std::string& bytes, bool in_pieces, size_t head_size) {
  std::vector<std::string> lines;
  try {
    tavilo::EventTextReader reader([&lines](std::string_view line) { lines.emplace_back(line); },
                                   head_size);
    for (size_t at = 0; at < bytes.size();) {
      const size_t step = in_pieces ? 1 + at % 8 : bytes.size();
      reader.Feed(std::string_view(bytes).substr(at, step));
      at += step;
    }
    reader.Finish();
  } catch (const tavilo::TaviloError& error) {
    return {error.what()};
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tavilo::EventList list;
  try {
    tavilo::DecodedEventText decoded = tavilo::DecodeEventText(bytes);
    list.AssignPacked(std::move(decoded.lines));
    list.SetEncoding(decoded.encoding);
  } catch (const tavilo::TaviloError&) {
    const bool utf8 = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const bool utf16 = bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0;
    if (!utf8 && !utf16 && bytes.find('\0') == std::string::npos) std::abort();
    return 0;
  }
  // Fed in pieces of 1 to 8 bytes, or whole, after a beginning of 4 bytes
  // has decided the encoding, the bytes read alike; and the reader's own
  // lines are those decoded back into the file's bytes.
  if (Read(bytes, true, 4) != Read(bytes, false, 4)) std::abort();
  if (Read(bytes, false, tavilo::EventTextReader::kDefaultHeadSize) != list.Lines()) std::abort();
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Get(i).find_first_of(std::string("\r\n\0", 3)) != std::string_view::npos) {
      std::abort();
    }
  }
  const tavilo::DecodedEventText again =
      tavilo::DecodeEventText(tavilo::EncodeEventText(list, list.Encoding()));
  tavilo::EventList reread;
  reread.AssignPacked(tavilo::PackedLines(again.lines));
  if (again.encoding != list.Encoding() || reread.Lines() != list.Lines()) std::abort();
  return 0;
}
