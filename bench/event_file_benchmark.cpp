/*
 * Times saving and loading a million-line event file through one shared temporary path. The load
 * benchmark writes the file itself first, so it does not need the save benchmark to have run. It
 * also reports heap growth, as measured in the last iteration.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "heap_counter.h"
#include "script/event_file.h"

namespace tavilo {
namespace {

// A recording of 1,000,000 lines as the recorder writes them (about 14 MB).
EventList MillionLineRecording() {
  EventList list;
  for (int i = 0; i < 500000; ++i) {
    list.Add("MOVE:" + std::to_string(i % 1920) + ":" + std::to_string(i % 1080));
    // % and * go left to right: i = 5 gives 2, then 20, so pauses are 0, 10 or 20.
    list.Add("PAUSE:" + std::to_string(i % 3 * 10));
  }
  return list;
}

std::string BenchFile() {
  return (std::filesystem::temp_directory_path() / "tavilo-bench-events.txt").string();
}

void BM_SaveMillionLines(benchmark::State& state) {
  const EventList list = MillionLineRecording();
  const std::string path = BenchFile();
  for (auto _ : state) SaveEventFile(path, list);
  state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveMillionLines)->Unit(benchmark::kMillisecond);

void BM_LoadMillionLines(benchmark::State& state) {
  const std::string path = BenchFile();
  SaveEventFile(path, MillionLineRecording());
  size_t peak = 0;
  size_t kept = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    ResetHeapPeak();
    EventList list;
    LoadEventFile(path, list);
    peak = HeapPeak() - before;
    // Read while the list is still alive, so this counts what the loaded lines hold; the list's
    // destructor runs after it.
    kept = HeapInUse() - before;
    benchmark::DoNotOptimize(list.Count());
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["heap_peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["heap_kept_MB"] = static_cast<double>(kept) / 1e6;
}
BENCHMARK(BM_LoadMillionLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavilo
