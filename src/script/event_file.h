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

// Bytes of an event file to lines, as EventTextReader reads them. Throws
// TaviloError with the reason for text that would load only in part.
DecodedEventText DecodeEventText(std::string bytes);

// The list's lines, each followed by CR LF, as UTF-8.
std::string JoinedEventLines(const EventList& list);

// Lines to bytes: the encoding's BOM (none for ANSI unless the code page is
// UTF-8), then each line followed by CR LF.
std::string EncodeEventText(const EventList& list, TextEncoding encoding);

// Whether the list's text survives the ANSI code page (a window's title in
// another script may not).
bool FitsAnsiCodePage(const EventList& list);

// Writes the list to `path` in its remembered encoding, replacing the old file
// atomically; with `owner_only` (a recording of keys or windows' titles,
// which may hold a password or a document's name) readable by its owner
// only. Throws TaviloError and leaves the
// old file intact on failure.
void SaveEventFile(const std::string& path, const EventList& list, bool owner_only = false);

// Reads `path` into the list, which also remembers the file's encoding.
// Throws TaviloError and leaves the list untouched on failure.
void LoadEventFile(const std::string& path, EventList& list);

}  // namespace tavilo
