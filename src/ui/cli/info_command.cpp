#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "input/key_names.h"
#include "player/play_event_line.h"
#include "script/ansi_code_page.h"
#include "script/event_file.h"
#include "script/event_line.h"
#include "script/text_codec.h"
#include "ui/cli/command.h"
#include "ui/cli/help_text.h"
#include "ui/cli/line_reports.h"
#include "ui/cli/option_checks.h"

namespace tavilo {
namespace {

// The row of LOOK lines in LineKinds.
size_t LookKindIndex(const std::vector<LineKind>& kinds) {
  size_t index = 0;
  while (index < kinds.size() && kinds[index].action != StepAction::Look) ++index;
  return index;
}

// A file read as ANSI whose every byte is ASCII is the same in every code
// page, so it is named ASCII.
std::string EncodingName(TextEncoding encoding, bool ascii) {
  switch (encoding) {
    case TextEncoding::Ansi:
      if (ascii) return "ASCII";
      return "ANSI (" + AnsiCodePageName() + ", no byte-order mark)";
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16LE:
      return "UTF-16 LE";
    case TextEncoding::Utf16BE:
      return "UTF-16 BE";
  }
  return "";
}

class InfoCommand : public Command {
 public:
  CLI::App* Add(CLI::App& app) override {
    CLI::App* info = app.add_subcommand(
        "info",
        "Describe a recording without playing it: its encoding, its lines of each kind, its "
        "playback time and where the pointer goes; fails on a line that would stop a playback.");
    info->add_option("FILE", file_, "the recording to describe")->check(NonEmptyName);
    info->footer(HelpFooter({kFileNote, kReadingNote, kExitStatusNote},
                            {{"tavilo info task.txt", "its lines, playback time and places"},
                             {"cat task.txt | tavilo info -", "from the standard input"}}));
    return info;
  }

  // The file is read as a stream, a line at a time, so a file of any size
  // takes bounded memory: each line is read into its steps, counted as the
  // kind of its first step (as a playback reads it) and played to a desktop
  // that only adds up the waits and the places.
  int Run(const DesktopOpener&) override {
    const std::vector<LineKind>& kinds = LineKinds();
    std::vector<uint64_t> counts(kinds.size() + 1, 0);
    DryDesktop desktop;
    TextEncoding encoding = TextEncoding::Ansi;
    uint64_t lines = 0;
    // Each window by its class and title, in the order they first come,
    // with the lines that follow it up to the next window.
    std::vector<WindowLines> windows;
    WindowLines bare_desktop;  // the lines after WINDOW:NONE
    bool bare = false;
    WindowLines* window = nullptr;
    // Presses of a button, and those a look guards: the looks are taken
    // when the pointer rests, so a press made on the move has none.
    uint64_t presses = 0;
    uint64_t guarded = 0;
    bool look_pending = false;
    bool ascii = true;
    LinesOfNoKind no_kind;
    const bool read = ReadLinesOf(
        file_,
        [&](const ReadLine& line) {
          const LineSteps& steps = line.steps;
          if (ascii) {
            ascii = std::none_of(line.text.begin(), line.text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
          }
          no_kind.Note(line, lines);
          for (const LineStep& step : steps) {
            if (step.action == StepAction::Look) look_pending = true;
            if (step.action == StepAction::Click || step.action == StepAction::Press) {
              ++presses;
              guarded += look_pending ? 1 : 0;
              look_pending = false;
            }
          }
          const LineKind* kind = steps.empty() ? nullptr : KindOf(*steps.begin());
          ++counts[kind == nullptr ? kinds.size() : static_cast<size_t>(kind - kinds.data())];
          PlayEventLine(desktop, line, {});
          if (!steps.empty() && steps.begin()->action == StepAction::Window) {
            const WindowStep place = WindowOf(line, *steps.begin());
            bare = bare || place.none;
            window = place.none ? &bare_desktop : &Note(windows, place);
          } else if (window != nullptr) {
            ++window->lines;
          }
        },
        encoding, lines);
    if (!read) return 1;

    std::printf("file: %s\n", EscapedControls(file_).c_str());
    std::printf("encoding: %s\n", EncodingName(encoding, ascii).c_str());
    std::printf("lines: %llu\n", static_cast<unsigned long long>(lines));
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
      if (counts[kind] > 0) {
        std::printf("  %s: %llu\n", kinds[kind].keyword,
                    static_cast<unsigned long long>(counts[kind]));
      }
    }
    if (counts.back() > 0) {
      std::printf("  without a keyword: %llu\n", static_cast<unsigned long long>(counts.back()));
      for (const std::string& each : no_kind.Listed()) {
        std::printf("    %s\n", EscapedControls(each).c_str());
      }
    }
    if (counts[LookKindIndex(kinds)] > 0) {
      std::printf("presses without a look: %llu\n",
                  static_cast<unsigned long long>(presses - guarded));
    }
    std::printf("playback time: %llu ms\n", static_cast<unsigned long long>(desktop.waited));
    if (desktop.places.any) {
      std::printf("positions: within the bounding box %d:%d to %d:%d\n", desktop.places.left,
                  desktop.places.top, desktop.places.right, desktop.places.bottom);
    } else {
      std::printf("positions: none\n");
    }
    // MOTION lines move by distances: their sum is where they leave the
    // pointer, from where it was.
    if (desktop.motions > 0) {
      std::printf("motion: %lld:%lld in all\n", static_cast<long long>(desktop.motion_x),
                  static_cast<long long>(desktop.motion_y));
    }
    if (!windows.empty()) {
      std::printf("windows: %zu\n", windows.size());
      for (const WindowLines& each : windows) {
        std::printf("  \"%s\" (%s): %llu %s\n", EscapedControls(each.title).c_str(),
                    EscapedControls(each.window_class).c_str(),
                    static_cast<unsigned long long>(each.lines),
                    each.lines == 1 ? "line" : "lines");
      }
    }
    if (bare) {
      std::printf("in no window (the bare desktop): %llu %s\n",
                  static_cast<unsigned long long>(bare_desktop.lines),
                  bare_desktop.lines == 1 ? "line" : "lines");
    }
    return 0;
  }

 private:
  struct WindowLines {
    std::string window_class;
    std::string title;
    uint64_t lines = 0;
  };
  // The entry of `place`'s window, made when it first comes.
  static WindowLines& Note(std::vector<WindowLines>& windows, const WindowStep& place) {
    for (WindowLines& each : windows) {
      if (each.window_class == place.window_class && each.title == place.title) return each;
    }
    windows.push_back({std::string(place.window_class), std::string(place.title), 0});
    return windows.back();
  }

  std::string file_ = kEventFileName;
};

}  // namespace

std::unique_ptr<Command> MakeInfoCommand() {
  return std::make_unique<InfoCommand>();
}

}  // namespace tavilo
