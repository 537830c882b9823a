#pragma once

namespace tavilo {

// The text encoding an event list remembers from its last successful load.
// Ansi is the system's ANSI code page (Windows-1252 where there is none).
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

}  // namespace tavilo
