/*
 * Plays one event line on a desktop input, written plainly as a reference. A line led by a key,
 * wheel or side-button keyword is played by that keyword alone and goes no further. Other lines
 * are searched for the pause, move, click, press and release keywords in turn, so one line can do
 * several things. Bad numbers and unknown key names end the line with an exception, and actions
 * already carried out for it stay done.
 */
#include "support/reference_line_player.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/tavilo_error.h"
#include "input/mouse_buttons.h"
#include "script/event_lines.h"
#include "script/integer_conversion.h"

namespace tavilo::reference {
namespace {

inline constexpr const char* kWholeDeskKeywordsRef[] = {
    kKeyDownKeyword, kKeyUpKeyword, kWheelKeyword,   kHorizontalWheelKeyword, kX1ClickKeyword,
    kX1DownKeyword,  kX1UpKeyword,  kX2ClickKeyword, kX2DownKeyword,          kX2UpKeyword,
};

// Cuts blanks and control characters, codes up to 32, from both ends. The casts keep bytes from
// 128 up from counting as negative and being cut as well.
std::string_view TrimmedLine(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

// Upper-cases a to z of the trimmed line; no other character changes.
std::string NormalisedLine(std::string_view text) {
  std::string result(TrimmedLine(text));
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::optional<uint32_t> PauseLineWait(std::string_view line) {
  // The keyword may stand anywhere and only in capitals, yet the number is read from offset 6
  // regardless: PAUSE:250 gives 250 + 10 = 260.
  if (line.find(kPauseKeyword) == std::string_view::npos) return std::nullopt;
  const std::string number(line.size() > 6 ? line.substr(6) : std::string_view());
  // Added in 64 bits, since a number near INT32_MAX would overflow. A sum out of range means no
  // wait at all: -10 still sleeps 0, -11 does not sleep.
  const int64_t wait = int64_t{StrToInt(number)} + 10;
  if (wait < 0 || wait > INT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(wait);
}

void PlayEventLine(DesktopInput& input, std::string_view keyword, std::string_view line) {
  const std::string kind = NormalisedLine(keyword);
  const std::string event = NormalisedLine(line);
  if (event.find(kind) == std::string::npos) return;

  // Skips the keyword and the one character after it, whatever that is.
  const size_t start = kind.size() + 1;
  // For MOVE:105:200 the start is 5 and the rest 105:200, split at its first colon. Later colons
  // stay in the Y text, so 1:2:3 fails on 2:3.
  const std::string rest = start < event.size() ? event.substr(start) : std::string();
  const size_t colon = rest.find(':');
  // Without a colon the X text is empty, which the conversion rejects.
  const std::string x_text = colon == std::string::npos ? std::string() : rest.substr(0, colon);
  const std::string y_text = colon == std::string::npos ? rest : rest.substr(colon + 1);
  // Both numbers are converted before the pointer moves, so a bad Y leaves the desktop untouched
  // by this call.
  const int32_t x = StrToInt(x_text);
  const int32_t y = StrToInt(y_text);

  input.SetCursorPos(x, y);
  if (kind == kMoveKeyword) return;
  // A click injects both transitions after the move, a press line the down,
  // a release line the up.
  for (const MouseButton& button : kMouseButtons) {
    if (kind == button.click || kind == button.down) input.mouse_event(button.down_flag);
    if (kind == button.click || kind == button.up) input.mouse_event(button.up_flag);
  }
}

// Reads the line in place, as NormalisedLine would have it, without a copy:
// every line of a playback is asked.
const char* WholeDeskKeyword(std::string_view line) {
  const std::string_view trimmed = TrimmedLine(line);
  const std::string_view lead = trimmed.substr(0, trimmed.find(':'));
  // The shortest keyword of the table has 4 letters (X1UP) and the longest 7 (KEYDOWN), so most
  // other text is turned away before any comparison.
  if (lead.size() < 4 || lead.size() > 7) return nullptr;
  for (const char* keyword : kWholeDeskKeywordsRef) {
    const std::string_view wanted(keyword);
    if (wanted.size() != lead.size()) continue;
    bool same = true;
    for (size_t i = 0; i < lead.size() && same; ++i) {
      const char c = lead[i];
      same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == wanted[i];
    }
    if (same) return keyword;
  }
  return nullptr;
}

void PlayWholeDeskLine(DesktopInput& input, const char* keyword, std::string_view line) {
  const std::string_view keyword_view(keyword);
  if (keyword_view == kKeyDownKeyword || keyword_view == kKeyUpKeyword) {
    // The name keeps its case: X tells egrave from Egrave.
    const std::string_view trimmed = TrimmedLine(line);
    // Without a colon, npos + 1 wraps round to 0 and the whole line becomes the name, so a bare
    // KEYDOWN asks for a key called KEYDOWN.
    const std::string_view name = trimmed.substr(std::min(trimmed.size(), trimmed.find(':') + 1));
    if (!input.KeyEvent(name, keyword_view == kKeyDownKeyword)) {
      throw TaviloError("''" + std::string(name) + "'' is not the name of a key");
    }
    return;
  }
  if (keyword_view == kWheelKeyword || keyword_view == kHorizontalWheelKeyword) {
    const std::string event = NormalisedLine(line);
    // WHEEL:10:20:-3 leaves 10:20:-3 here, which gives x 10, y 20 and -3 notches.
    const std::string rest = event.substr(keyword_view.size() + 1);
    const size_t first = rest.find(':');
    const size_t second = first == std::string::npos ? first : rest.find(':', first + 1);
    // Without its colons a number is empty, which the conversion rejects.
    const auto part = [&rest](size_t from, size_t to) {
      if (from == std::string::npos) return std::string();
      return rest.substr(from, to == std::string::npos ? std::string::npos : to - from);
    };
    const int32_t x = StrToInt(part(0, first));
    const int32_t y =
        StrToInt(first == std::string::npos ? std::string() : part(first + 1, second));
    const int32_t notches =
        StrToInt(second == std::string::npos ? std::string() : part(second + 1, std::string::npos));
    // Checked before the pointer moves, so a refused line does nothing.
    if (notches > kMaxWheelNotches || notches < -kMaxWheelNotches) {
      throw TaviloError("''" + std::to_string(notches) + "'' notches is more than " +
                        std::to_string(kMaxWheelNotches) + " in one line");
    }
    input.SetCursorPos(x, y);
    // Zero notches is a valid line that only moves the pointer.
    if (notches != 0) input.Wheel(keyword_view == kHorizontalWheelKeyword, notches);
    return;
  }
  // Only the side buttons' keywords are left, and their lines have the same form as the other
  // buttons'.
  PlayEventLine(input, keyword, line);
}

// A cheap filter that spares most lines the six press and release searches. Clearing bit 0x20
// folds the case, so "up" and "UP" match alike. It may let through a line that holds neither
// keyword, but it must not miss one that does.
bool MayPressOrRelease(std::string_view line) {
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const char a = static_cast<char>(line[i] & ~0x20);
    const char b = static_cast<char>(line[i + 1] & ~0x20);
    if (a == 'U' && b == 'P') return true;
    if (a == 'D' && b == 'O' && i + 3 < line.size() &&
        static_cast<char>(line[i + 2] & ~0x20) == 'W' &&
        static_cast<char>(line[i + 3] & ~0x20) == 'N') {
      return true;
    }
  }
  return false;
}

}  // namespace

void PlayLine(DesktopInput& input, std::string_view line, bool skip_moves, bool skip_clicks,
              bool skip_keys) {
  // Has to come first: the searches below look anywhere in the line, and KEYDOWN:PAUSE would be
  // taken for a pause.
  if (const char* keyword = WholeDeskKeyword(line)) {
    const std::string_view kind(keyword);
    const bool key = kind == kKeyDownKeyword || kind == kKeyUpKeyword;
    // Skipping clicks drops wheel and side-button lines too; key lines depend on skip_keys alone.
    if (key ? !skip_keys : !skip_clicks) PlayWholeDeskLine(input, keyword, line);
    return;
  }
  // Waits even when moves and clicks are both skipped, so the run keeps its timing.
  if (const auto wait = PauseLineWait(line)) input.Sleep(*wait);
  if (!skip_moves) PlayEventLine(input, kMoveKeyword, line);
  if (skip_clicks) return;
  // Clicks come first, then presses, then releases, whatever the order in the text: a line holding
  // both LUP and LDOWN presses before it releases. Side buttons are left out because their lines
  // were dealt with above.
  for (const MouseButton& button : kMouseButtons) {
    if (!button.side) PlayEventLine(input, button.click, line);
  }
  if (!MayPressOrRelease(line)) return;
  for (const MouseButton& button : kMouseButtons) {
    if (!button.side) PlayEventLine(input, button.down, line);
  }
  for (const MouseButton& button : kMouseButtons) {
    if (!button.side) PlayEventLine(input, button.up, line);
  }
}

}  // namespace tavilo::reference
