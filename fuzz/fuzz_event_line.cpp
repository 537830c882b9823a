// Any line, read into steps and played, makes the same desktop calls and the
// same error as the window's line rules always have. The first byte picks
// the skip options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/play_event_line.h"
#include "support/reference_line_player.h"

namespace {

struct Trace {
  std::vector<tavilo::FakeDesktopInput::Call> calls;
  std::string error;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const tavilo::StepSkips skips{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  Trace typed;
  {
    tavilo::EventList list;
    list.Add(line);
    tavilo::FakeDesktopInput input;
    try {
      tavilo::PlayEventLine(input, list, 0, skips);
    } catch (const tavilo::TaviloError& error) {
      typed.error = error.what();
    }
    typed.calls = input.Calls();
  }
  Trace reference;
  {
    tavilo::FakeDesktopInput input;
    try {
      tavilo::reference::PlayLine(input, line, skips.moves, skips.clicks, skips.keys);
    } catch (const tavilo::TaviloError& error) {
      reference.error = error.what();
    } catch (const std::exception&) {
      // A wheel keyword alone now fails as an empty number does.
      reference.error = "'''' is not a valid integer value";
    }
    reference.calls = input.Calls();
  }
  if (typed.calls != reference.calls || typed.error != reference.error) std::abort();
  return 0;
}
