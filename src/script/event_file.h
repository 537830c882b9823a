#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script/event_list.h"
#include "script/text_encoding.h"

namespace tavilo {

inline constexpr const char* kEventFileName = "events.txt";

struct DecodedEventText {
  PackedLines lines;
  TextEncoding encoding = TextEncoding::Ansi;
};

// Bytes of an event file to lines: a byte-order mark (UTF-8, then UTF-16 LE,
// then UTF-16 BE) picks the encoding, otherwise the ANSI code page; lines end
// at CR LF, LF or CR; a NUL ends the text. Throws TaviloError when the file
// claims UTF-8 and holds an invalid sequence.
DecodedEventText DecodeEventText(std::string bytes);

// The list's lines, each followed by CR LF, as UTF-8.
std::string JoinedEventLines(const EventList& list);

// Lines to bytes: the encoding's mark (none for ANSI unless the code page is
// UTF-8), then each line followed by CR LF.
std::string EncodeEventText(const EventList& list, TextEncoding encoding);

// Writes the list to `path` in its remembered encoding, replacing the old file
// atomically; with `owner_only` (a recording of keys, which may hold a
// password) readable by its owner only. Throws TaviloError and leaves the
// old file intact on failure.
void SaveEventFile(const std::string& path, const EventList& list, bool owner_only = false);

// Reads `path` into the list, which also remembers the file's encoding.
// Throws TaviloError and leaves the list untouched on failure.
void LoadEventFile(const std::string& path, EventList& list);

}  // namespace tavilo
