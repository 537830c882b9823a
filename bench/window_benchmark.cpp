#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "heap_counter.h"
#include "input/fake/fake_desktop_input.h"
#include "ui/qt/tform1_qt.h"

namespace tavilo {
namespace {

// The process's peak resident memory in MB (VmHWM): the whole window, Qt
// included.
double PeakResidentMB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// A 1,000,000-line events.txt in a folder of the benchmark's own, made the
// current one.
void WriteMillionLineFile() {
  const auto folder = std::filesystem::temp_directory_path() / "tavilo-bench-window";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::ofstream file("events.txt", std::ios::binary);
  for (int i = 0; i < 500000; ++i) {
    file << "MOVE:" << i % 1920 << ":" << i % 1080 << "\r\nPAUSE:" << i % 3 * 10 << "\r\n";
  }
}

// Load of a 1,000,000-line events.txt into the list and the recording log of
// the real window (offscreen), as the Load button does it.
void BM_WindowLoadMillionLines(benchmark::State& state) {
  WriteMillionLineFile();
  FakeDesktopInput input;
  TForm1 form(input, "bench");
  form.show();
  QCoreApplication::processEvents();
  size_t peak = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    ResetHeapPeak();
    const_cast<MainWindowCommands&>(form.Commands()).LoadList();
    QCoreApplication::processEvents();
    peak = HeapPeak() - before;
  }
  state.counters["heap_peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size("events.txt")) / 1e6;
  state.counters["resident_peak_MB"] = PeakResidentMB();
}
// First, once and under a name of its own: the first Load of a new window,
// in a process that has held no big list yet, so every page the lines take
// is new to it. Then the Load again and again.
BENCHMARK(BM_WindowLoadMillionLines)
    ->Name("BM_WindowFirstLoadMillionLines")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_WindowLoadMillionLines)->Unit(benchmark::kMillisecond);

// Save of a 1,000,000-line recording from the real window, as the Save button
// does it: encoded, written beside the old file, flushed to disk, renamed.
void BM_WindowSaveMillionLines(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "tavilo-bench-window";
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  FakeDesktopInput input;
  TForm1 form(input, "bench");
  auto& commands = const_cast<MainWindowCommands&>(form.Commands());
  for (int i = 0; i < 500000; ++i) {
    commands.List()->Add("MOVE:" + std::to_string(i % 1920) + ":" + std::to_string(i % 1080));
    commands.List()->Add("PAUSE:" + std::to_string(i % 3 * 10));
  }
  size_t peak = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    ResetHeapPeak();
    commands.SaveList();
    peak = HeapPeak() - before;
  }
  state.counters["heap_peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size("events.txt")) / 1e6;
}
BENCHMARK(BM_WindowSaveMillionLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavilo

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qt_argc = 1;
  QApplication application(qt_argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
