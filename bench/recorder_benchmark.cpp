#include <benchmark/benchmark.h>

#include "heap_counter.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "recorder/recorder.h"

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

// A recording of a million ticks with the pointer moving on each (two
// million lines): the heap it keeps, per line written. The window's log is
// left out; the list is what the recording costs.
void BM_RecordMillionTicks(benchmark::State& state) {
  class NoLogHost : public FakeWindowHost {
    void AppendToLog(LogView, std::string_view) override {}
  };
  double bytes_per_line = 0;
  for (auto _ : state) {
    FakeDesktopInput input;
    NoLogHost host;
    const size_t before = HeapInUse();
    auto list = std::make_unique<EventList>();
    Recorder recorder(list, input, host);
    recorder.Button1Click();
    for (int tick = 0; tick < 1000000; ++tick) {
      input.MovePointer(tick % 1920, tick / 1920);
      recorder.Timer1Timer();
    }
    bytes_per_line = static_cast<double>(HeapInUse() - before) / list->Count();
    state.counters["lines"] = list->Count();
  }
  state.counters["heap_bytes_per_line"] = bytes_per_line;
}
BENCHMARK(BM_RecordMillionTicks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavilo
