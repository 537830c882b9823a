#include <benchmark/benchmark.h>

#include "input/fake/fake_desktop_input.h"
#include "recorder/recorder.h"
#include "support/fake_window_host.h"

namespace tavilo {
namespace {

// One sampling tick with the pointer moving on every tick (the busiest case).
void BM_RecorderTickMoving(benchmark::State& state) {
  FakeDesktopInput input;
  FakeWindowHost host;
  auto list = std::make_unique<EventList>();
  Recorder recorder(list, input, host);
  int x = 0;
  for (auto _ : state) {
    input.MovePointer(++x & 1023, 5);
    recorder.Timer1Timer();
    if (list->Count() > 1000000) {
      state.PauseTiming();
      list->Clear();
      host.memo1.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecorderTickMoving);

// One idle tick: pointer still, no button.
void BM_RecorderTickIdle(benchmark::State& state) {
  FakeDesktopInput input;
  FakeWindowHost host;
  auto list = std::make_unique<EventList>();
  Recorder recorder(list, input, host);
  for (auto _ : state) recorder.Timer1Timer();
}
BENCHMARK(BM_RecorderTickIdle);

}  // namespace
}  // namespace tavilo
