// The event line interpreter on any line: it either fails before touching the
// desktop, or does nothing, or moves the pointer and, for a click keyword,
// presses and releases one button there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/play_event_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static constexpr std::string_view kKeywords[] = {"MOVE", "LCLICK", "MCLICK", "RCLICK"};
  const std::string_view keyword = kKeywords[data[0] % 4];
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  tavilo::FakeDesktopInput input;
  using Call = tavilo::FakeDesktopInput::Call;
  try {
    tavilo::PlayEventLine(input, keyword, line);
  } catch (const tavilo::TaviloError&) {
    if (!input.Calls().empty()) std::abort();
    return 0;
  }
  const auto& calls = input.Calls();
  const size_t expected = keyword == "MOVE" ? 1 : 3;
  if (!calls.empty() && (calls.size() != expected || calls[0].kind != Call::SetCursorPos)) {
    std::abort();
  }
  if (calls.size() == 3 &&
      (calls[1].kind != Call::MouseEvent || calls[2].kind != Call::MouseEvent ||
       calls[2].a != calls[1].a * 2)) {  // each button's up flag is twice its down flag
    std::abort();
  }
  return 0;
}
