#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/tavilo_error.h"
#include "picture/recording_picture.h"
#include "script/event_file.h"
#include "script/file_access.h"
#include "script/text_codec.h"
#include "ui/cli/command.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/console.h"
#include "ui/cli/help_text.h"
#include "ui/cli/line_reports.h"
#include "ui/cli/option_checks.h"

namespace tavilo {
namespace {

// FILE with its extension replaced by ".svg" (added when it has none).
std::string PicturePathFor(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  const size_t dot = file.rfind('.');
  const bool has_extension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? file.substr(0, dot) : file) + ".svg";
}

class ShowCommand : public Command {
 public:
  bool DrivesADesktop() const override { return true; }
  CLI::App* Add(CLI::App& app) override {
    CLI::App* show = app.add_subcommand(
        "show",
        "Draw a recording as an SVG picture in screen coordinates: the pointer's path coloured "
        "from the first moment to the last, numbered clicks, drags, wheel arrows, typed text and "
        "long pauses, with a legend. Prints the picture's path; needs no display.");
    show->add_option("FILE", file_, "the recording to draw")->check(NonEmptyName);
    show->add_option("-o,--output", output_,
                     "where to write the picture (default: FILE as .svg, or the standard output "
                     "when FILE is -; - for the standard output)")
        ->type_name("OUT")
        ->check(NonEmptyName);
    show->add_flag("--open", open_, "hand the picture to the desktop's viewer");
    show->footer(HelpFooter({kFileNote, kReadingNote, kExitStatusNote},
                            {{"tavilo show task.txt", "write task.svg beside it"},
                             {"tavilo show --open task.txt", "and open it in your viewer"},
                             {"tavilo show - < task.txt > task.svg", "as a filter"}}));
    return show;
  }

  int Run(const DesktopOpener& open_desktop) override {
    // The screen's size when a display is open; without one the picture
    // takes the smallest area that holds the recording.
    int32_t width = 0;
    int32_t height = 0;
    try {
      if (const auto desktop = open_desktop(DesktopNeed::Describing))
        desktop->GetScreenSize(width, height);
    } catch (const TaviloError&) {
      width = height = 0;
    }

    // Read as a stream, a line at a time, so any length takes bounded memory.
    RecordingPicture picture;
    picture.StartDistancesAt(width / 2, height / 2);
    bool personal = false;  // keys typed or windows' titles
    TextEncoding encoding = TextEncoding::Ansi;
    uint64_t lines = 0;
    const bool read = ReadLinesOf(
        file_,
        [&](const ReadLine& line) {
          for (const LineStep& step : line.steps) personal = personal || IsPersonal(step);
          picture.DrawLine(line);
        },
        encoding, lines);
    if (!read) return 1;
    picture.Finish();

    const std::string svg = picture.Svg(file_, width, height);
    // A picture of the standard input has no name to take: it goes where
    // the input came from, down the pipe.
    if (output_ == "-" || (output_.empty() && file_ == "-")) {
      std::fwrite(svg.data(), 1, svg.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const std::string output = output_.empty() ? PicturePathFor(file_) : output_;
    if (output == file_ || SameFile(output, file_)) {
      Complain(output + " would replace the recording itself; give another with -o");
      return 1;
    }
    std::error_code failure;
    if (std::filesystem::is_directory(output, failure)) {
      Complain(output + " is a folder; give the picture's file name with -o");
      return 1;
    }
    // The picture shows what was typed and the windows' titles: it is as
    // private as the recording.
    const bool owner_only = personal || IsPrivateFile(file_);
    try {
      ReplaceFileAtomically(output, svg, owner_only);
    } catch (const TaviloError& error) {
      Complain(error.what());
      return 1;
    }
    std::printf("%s\n", EscapedControls(output).c_str());
    std::fflush(stdout);
    if (open_ && !OpenWithViewer(output)) return 1;
    return 0;
  }

 private:
  std::string file_ = kEventFileName;
  std::string output_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() {
  return std::make_unique<ShowCommand>();
}

}  // namespace tavilo
