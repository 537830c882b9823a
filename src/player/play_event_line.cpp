#include "player/play_event_line.h"

#include "input/mouse_buttons.h"
#include "player/integer_conversion.h"
#include "script/event_lines.h"

namespace tavilo {

// Trims characters with codes 32 and below from both ends and upper-cases
// a to z; no other character changes.
std::string NormalisedLine(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  std::string result(text.substr(begin, end - begin));
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::optional<uint32_t> PauseLineWait(std::string_view line) {
  if (line.find(kPauseKeyword) == std::string_view::npos) return std::nullopt;
  const std::string number(line.size() > 6 ? line.substr(6) : std::string_view());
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
  const std::string rest = start < event.size() ? event.substr(start) : std::string();
  const size_t colon = rest.find(':');
  // Without a colon the X text is empty, which the conversion rejects.
  const std::string x_text = colon == std::string::npos ? std::string() : rest.substr(0, colon);
  const std::string y_text = colon == std::string::npos ? rest : rest.substr(colon + 1);
  const int32_t x = StrToInt(x_text);
  const int32_t y = StrToInt(y_text);

  input.SetCursorPos(x, y);
  // A click injects both transitions after the move, a press line the down,
  // a release line the up.
  for (const MouseButton& button : kMouseButtons) {
    if (kind == button.click || kind == button.down) input.mouse_event(button.down_flag);
    if (kind == button.click || kind == button.up) input.mouse_event(button.up_flag);
  }
}

}  // namespace tavilo
