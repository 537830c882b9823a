#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "picture/recording_picture.h"
#include "script/event_list.h"

namespace tavilo {
namespace {

// A million lines as a long recording has them: the pointer wandering in
// small steps a sample apart (a move and its pause line each), with a click
// every 500 moves, a few typed words, and a long pause now and then.
std::unique_ptr<EventList> MillionLineRecording() {
  auto list = std::make_unique<EventList>();
  std::mt19937 random(5);
  int x = 960;
  int y = 540;
  int dx = 1;
  int dy = 0;
  while (list->Count() < 1000000) {
    if (random() % 40 == 0) {
      dx = static_cast<int>(random() % 7) - 3;
      dy = static_cast<int>(random() % 7) - 3;
    }
    x = std::clamp(x + dx, 0, 1919);
    y = std::clamp(y + dy, 0, 1079);
    list->Add("MOVE:" + std::to_string(x) + ":" + std::to_string(y));
    list->Add(random() % 2000 == 0 ? "PAUSE:1500" : "PAUSE:0");
    if (random() % 500 == 0) {
      list->Add("PAUSE:0");
      list->Add("LCLICK:" + std::to_string(x) + ":" + std::to_string(y));
    }
    if (random() % 5000 == 0) {
      for (const char* key : {"h", "e", "l", "l", "o"}) {
        list->Add("PAUSE:0");
        list->Add(std::string("KEYDOWN:") + key);
        list->Add("PAUSE:0");
        list->Add(std::string("KEYUP:") + key);
      }
    }
  }
  return list;
}

// `tavilo show` of a million lines: the recording drawn and the SVG written
// to memory; the picture's size as a counter.
void BM_ShowMillionLines(benchmark::State& state) {
  const std::unique_ptr<EventList> list = MillionLineRecording();
  size_t svg_bytes = 0;
  for (auto _ : state) {
    RecordingPicture picture;
    int line = 0;
    picture.Draw(*list, line);
    svg_bytes = picture.Svg("million.txt", 1920, 1080).size();
  }
  state.counters["svg_MB"] = static_cast<double>(svg_bytes) / 1e6;
}
BENCHMARK(BM_ShowMillionLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavilo
