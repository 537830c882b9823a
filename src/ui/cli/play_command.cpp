/*
 * Defines the play command: it declares its options, then carries out one playback from what they
 * stored. Parsing fills the command's members, and Run reads them afterwards, so Add and the parse
 * must come before Run. A stream is played once as it is read, while a file is loaded whole and
 * handed to PlayPasses together with the settings for its passes.
 */
#include <string>

#include "script/event_file.h"
#include "script/file_access.h"
#include "ui/cli/command.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/help_text.h"
#include "ui/cli/option_checks.h"
#include "ui/cli/playback_run.h"

namespace tavilo {
namespace {

// The options write straight into the members, and the runs started by Run keep references to
// them, so the object must outlive both the parse and the playback.
class PlayCommand : public Command {
 public:
  bool DrivesADesktop() const override { return true; }
  CLI::App* Add(CLI::App& app) override {
    CLI::App* play = app.add_subcommand(
        "play", std::string("Play a recording: the pointer retraces it, clicks and drags land "
                            "where they were made, pauses keep the rhythm. Press ") +
                    PlaybackStopKey().name +
                    " or Ctrl+C to stop; ends with what it played or where it stopped.");
    play->add_option("FILE", file_,
                     "the recording to play; - (the standard input) or a pipe plays once, as it "
                     "comes")
        ->check(NonEmptyName);
    CLI::Option* repeat = play->add_option("--repeat", passes_.count, "play it N times")
                              ->type_name("N")
                              ->transform(WholeNumber(CountProblem, "N"));
    // The exclusions between --repeat, --cycle and --for leave at most one of them in force, so
    // Run needs no rule for combining them.
    CLI::Option* cycle =
        play->add_flag("--cycle", passes_.until_stopped,
                       "play it over and over, " + Figure(kCycleGapSeconds) +
                           " seconds apart unless --gap says, until " + PlaybackStopKey().name)
            ->excludes(repeat);
    // The result of ReadDuration can be ignored: CLI11 runs the check before this callback, and
    // ForDurationProblem accepts just what ReadDuration reads.
    play->add_option_function<std::string>(
            "--for", [this](const std::string& text) { ReadDuration(text, passes_.seconds); },
            "start pass after pass until this long has passed (90s, 15m, 2h); the pass in "
            "progress then finishes")
        ->type_name("DURATION")
        ->check(ForDurationProblem, "DURATION")
        ->excludes(repeat)
        ->excludes(cycle);
    play->add_option("--gap", gap_seconds_,
                     "wait this long between passes (default 0, with --cycle " +
                         Figure(kCycleGapSeconds) + "), never past the end of --for's time")
        ->type_name("SECONDS")
        ->check(WaitProblem, "SECONDS");
    AddPlaybackOptions(*play, settings_);
    play->footer(
        HelpFooter({kFileNote, kReadingNote,
                    std::string(PlaybackStopKey().name) +
                        ", Ctrl+C or tavilo stop end a run at once, and whatever it "
                        "held is let go.",
                    kExitStatusNote},
                   {{"tavilo play", "play events.txt once"},
                    {"tavilo play --repeat 3 --speed 2 task.txt", "three times, twice as fast"},
                    {"tavilo play --cycle --gap 60 task.txt", "once a minute until stopped"}}));
    return play;
  }

  int Run(const DesktopOpener& open_desktop) override {
    // A stream is read once, as it comes: passes would need it again.
    const bool stream = IsStream(file_);
    // Names the option that asks for more than one pass, for the message below; null when none
    // does. The test is on the value, so "--repeat 1" is still accepted with a stream.
    const char* again = passes_.count != 1      ? "--repeat"
                        : passes_.until_stopped ? "--cycle"
                        : passes_.seconds > 0   ? "--for"
                                                : nullptr;
    if (stream && again != nullptr) {
      return UsageError(std::string(again) + " plays the recording again, and " + file_ +
                            " is read once, as it comes; give a file",
                        "play");
    }
    // Must come before either kind of run: it looks up the stop key by name, and the runs
    // dereference that pointer when they are built. It also turns the jitter percentage into a
    // fraction.
    SettlePlaybackSettings(settings_);
    if (stream) {
      const std::unique_ptr<DesktopInput> desktop =
          OpenDesktop(open_desktop, "play", DesktopNeed::Playing);
      return desktop ? PlayStream(*desktop, file_, settings_) : 1;
    }
    // WaitProblem refuses negative numbers, so -1 can only mean that --gap was not given. An
    // explicit "--gap 0" with --cycle therefore stays 0 rather than becoming kCycleGapSeconds.
    passes_.gap_seconds = gap_seconds_ >= 0       ? gap_seconds_
                          : passes_.until_stopped ? kCycleGapSeconds
                                                  : 0;
    // Loading comes before opening the desktop, so a recording that fails to load ends the command
    // with status 1 and no desktop opened.
    if (!LoadForCommand(file_, list_)) return 1;
    const std::unique_ptr<DesktopInput> desktop =
        OpenDesktop(open_desktop, "play", DesktopNeed::Playing);
    if (!desktop) return 1;
    return PlayPasses(*desktop, list_, file_, settings_, passes_);
  }

 private:
  // FILE is not a required option, so this name stands when none is given.
  std::string file_ = kEventFileName;
  PlaybackSettings settings_;
  Passes passes_;
  double gap_seconds_ = -1;  // not given
  EventList list_;
};

}  // namespace

std::unique_ptr<Command> MakePlayCommand() {
  return std::make_unique<PlayCommand>();
}

}  // namespace tavilo
