// Bytes of an event file, through every encoding path: decoding either fails
// with an error (only for a UTF-8 mark before invalid UTF-8) or gives lines
// without line breaks or NULs, and saving those lines in the remembered
// encoding reads back the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/tavilo_error.h"
#include "script/event_file.h"
#include "script/event_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  tavilo::EventList list;
  try {
    tavilo::DecodedEventText decoded = tavilo::DecodeEventText(bytes);
    list.AssignPacked(std::move(decoded.lines));
    list.SetEncoding(decoded.encoding);
  } catch (const tavilo::TaviloError&) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) std::abort();
    return 0;
  }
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
