#include <benchmark/benchmark.h>

#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "player/play_event_line.h"
#include "player/player.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

// One click line played from its steps.
void BM_PlayEventLine(benchmark::State& state) {
  FakeDesktopInput input;
  EventList list;
  list.Add("LCLICK:1024:768");
  for (auto _ : state) {
    PlayEventLine(input, list, 0, {});
    if (input.Calls().size() > 100000) input.ClearCalls();
  }
}
BENCHMARK(BM_PlayEventLine);

// Reading a line into its steps, as a load or a recording does.
void BM_ReadEventLine(benchmark::State& state) {
  std::vector<LineStep> steps;
  StepDetails details;
  for (auto _ : state) {
    ReadEventLine("MOVE:1024:768", steps, details);
    if (steps.size() > 100000) steps.clear();
  }
}
BENCHMARK(BM_ReadEventLine);

// A whole run of 100,000 movement lines without pauses: the player's own cost
// per line, with the desktop and the window faked.
void BM_PlaybackRun100kMoves(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) {
    lines.push_back("MOVE:" + std::to_string(i % 1920) + ":" + std::to_string(i % 1080));
  }
  for (auto _ : state) {
    state.PauseTiming();
    FakeDesktopInput input;
    FakeWindowHost host;
    MainWindowCommands window(input, host);
    window.WindowOpened();
    window.List()->Assign(lines);
    state.ResumeTiming();
    window.StartPlayback();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_PlaybackRun100kMoves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavilo
