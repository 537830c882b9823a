// Any line, read into steps and played: a failed step is the last thing it
// does; a click, press or release moves the pointer first and injects its
// button's transitions; reading the same text again (a replaced line) gives
// the same steps. The first byte picks the skip options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/tavilo_error.h"
#include "input/fake/fake_desktop_input.h"
#include "player/play_event_line.h"

using Call = tavilo::FakeDesktopInput::Call;

namespace {

std::vector<Call> Play(const tavilo::EventList& list, tavilo::StepSkips skips, bool& failed) {
  tavilo::FakeDesktopInput input;
  failed = false;
  try {
    tavilo::PlayEventLine(input, list, 0, skips);
  } catch (const tavilo::TaviloError& error) {
    failed = std::string_view(error.what()).empty() ? std::abort(), true : true;
  }
  return input.Calls();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const tavilo::StepSkips skips{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

  tavilo::EventList list;
  list.Add(line);
  bool failed = false;
  const std::vector<Call> calls = Play(list, skips, failed);

  // Each mouse transition follows the move to its place or another
  // transition of the same line.
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind != Call::Button) continue;
    if (i == 0 || (calls[i - 1].kind != Call::SetCursorPos && calls[i - 1].kind != Call::Button)) {
      std::abort();
    }
  }
  if (skips.clicks) {
    for (const Call& call : calls) {
      if (call.kind == Call::Button || call.kind == Call::Wheel) std::abort();
    }
  }

  // A replaced line is read anew: the same text plays the same.
  tavilo::EventList replaced;
  replaced.Add("MOVE:1:2");
  replaced.Replace(0, line);
  bool failed_again = false;
  if (Play(replaced, skips, failed_again) != calls || failed_again != failed) std::abort();
  return 0;
}
