#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "heap_counter.h"
#include "host/fake/fake_window_host.h"
#include "input/fake/fake_desktop_input.h"
#include "recorder/recorder.h"
#include "ui/main_window_commands.h"

namespace tavilo {
namespace {

// Nothing here looks at what a recording reports.
struct : RecordingReport {
  void RecordingStarted() override {}
  void LinesWritten(const EventList&, int) override {}
  void RecordingStopped() override {}
} g_report;

// One sampling tick with the pointer moving on every tick (the busiest case).
void BM_RecorderTickMoving(benchmark::State& state) {
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  EventList* list = window.List();
  int x = 0;
  for (auto _ : state) {
    input.MovePointer(++x & 1023, 5);
    window.RecordingTick();
    if (list->Count() > 1000000) {
      state.PauseTiming();
      list->Clear();
      host.recording_log.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecorderTickMoving);

// One idle tick: pointer still, no button.
void BM_RecorderTickIdle(benchmark::State& state) {
  FakeDesktopInput input;
  FakeWindowHost host;
  MainWindowCommands window(input, host);
  window.WindowOpened();
  for (auto _ : state) window.RecordingTick();
}
BENCHMARK(BM_RecorderTickIdle);

// A recording of a million ticks with the pointer moving on each (two
// million lines): the heap it keeps, per line written. Nothing looks at the
// reports; the list is what the recording costs.
void BM_RecordMillionTicks(benchmark::State& state) {
  double bytes_per_line = 0;
  for (auto _ : state) {
    FakeDesktopInput input;
    const size_t before = HeapInUse();
    auto list = std::make_unique<EventList>();
    Recorder recorder(*list, input, g_report);
    recorder.Record();
    for (int tick = 0; tick < 1000000; ++tick) {
      input.MovePointer(tick % 1920, tick / 1920);
      recorder.Tick();
    }
    bytes_per_line = static_cast<double>(HeapInUse() - before) / list->Count();
    state.counters["lines"] = list->Count();
  }
  state.counters["heap_bytes_per_line"] = bytes_per_line;
}
// A burst of 200 key events in 100 ms (ten ticks of 20 each, overlapping
// keys): the time of one tick that takes them, its 99th percentile.
void BM_RecorderTickKeyBurst(benchmark::State& state) {
  static const char* const kLetters[] = {"a", "s", "d", "f", "j", "k", "l", "e", "i", "o"};
  std::vector<double> microseconds;
  for (auto _ : state) {
    state.PauseTiming();
    FakeDesktopInput input;
    auto list = std::make_unique<EventList>();
    Recorder recorder(*list, input, g_report);
    RecordOptions options;
    options.keys = true;
    recorder.SetOptions(options);
    recorder.Record();
    state.ResumeTiming();
    for (int tick = 0; tick < 10; ++tick) {
      for (int key = 0; key < 10; ++key) {
        input.Happen({InputEvent::Kind::KeyDown, kLetters[key], 0, 0});
        input.Happen({InputEvent::Kind::KeyUp, kLetters[key], 0, 0});
      }
      const auto start = std::chrono::steady_clock::now();
      recorder.Tick();
      microseconds.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count());
    }
    if (list->Count() != 2 + 400) state.SkipWithError("not every key was written");
  }
  std::sort(microseconds.begin(), microseconds.end());
  state.counters["tick_p99_us"] = microseconds[microseconds.size() * 99 / 100];
}
BENCHMARK(BM_RecorderTickKeyBurst);

BENCHMARK(BM_RecordMillionTicks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tavilo
