/*
 * Records the mouse and, when asked, keys, wheels, windows and looks into a list in memory, and
 * writes that list to a file once the recording ends. Add ties the options to fields that Run
 * reads, so the command line must be parsed first. Run checks the file, settles the options, and
 * then drops or refuses what the opened desktop cannot record. Its wait loop advances a clock that
 * drives the recorder until the stop key, a stop signal or the duration ends it. These endings and
 * the loss of the desktop all go through Save.
 */
#include <filesystem>
#include <string>
#include <system_error>

#include "base/tavilo_error.h"
#include "input/input_activity.h"
#include "input/input_events.h"
#include "recorder/recorder.h"
#include "recorder/recording_clock.h"
#include "script/event_file.h"
#include "script/file_access.h"
#include "ui/cli/command.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/console.h"
#include "ui/cli/help_text.h"
#include "ui/cli/option_checks.h"
#include "ui/cli/status_line.h"

namespace tavilo {
namespace {

using Clock = RecordingClock::Clock;

// Run hands *this to the Recorder as its report; the base is private, so callers see only a
// Command.
class RecordCommand : public Command, private RecordingReport {
 public:
  bool DrivesADesktop() const override { return true; }
  CLI::App* Add(CLI::App& app) override {
    CLI::App* record = app.add_subcommand(
        "record", "Record the mouse every " + std::to_string(kRecordingTickMilliseconds) +
                      " ms until you press " + RecordingStopKey().name +
                      " (a tap will do; or Ctrl+C, or the duration is over), then save the "
                      "recording, replacing FILE safely.");
    record->add_option("FILE", file_, "where to save the recording")
        ->check(NonEmptyName)
        ->check(
            [](const std::string& name) {
              return name == "-" ? "record saves a file: give its name (- is no file)"
                                 : std::string();
            },
            "FILE");
    CLI::Option* drags =
        record->add_flag("--drags", options_.drags,
                         "record a press moved " + std::to_string(Recorder::kDragDistance) +
                             " pixels or more while held as a drag (press and "
                             "release lines) instead of a click");
    CLI::Option* keys = record->add_flag(
        "--keys", options_.keys,
        "record the keyboard too. The file then holds whatever you type, passwords too: it is "
        "made readable by you only");
    CLI::Option* wheel = record->add_flag("--wheel", options_.wheel,
                                          "record both scroll wheels and the side buttons");
    CLI::Option* windows = record->add_flag(
        "--windows", options_.windows,
        "note the window each click, key and wheel goes to (its place, class and title), so a "
        "playback finds that window wherever it opens. Titles name documents and mail: the "
        "file is made readable by you only");
    CLI::Option* looks = record->add_flag(
        "--looks", options_.looks,
        "before each press, note what the screen showed around it, so a playback waits for it "
        "and finds it where it is then. The file holds what the screen showed: it is made "
        "readable by you only");
    record
        ->add_option("--look-size", options_.look_size,
                     "the looks' size in pixels a side (" + std::to_string(kMinLookSize) + " to " +
                         std::to_string(kMaxLookSize) + ", default " +
                         std::to_string(kDefaultLookSize) + ")")
        ->type_name("N")
        ->transform(WholeNumber(LookSizeProblem, "N"));
    CLI::Option* relative = record->add_flag(
        "--relative", options_.relative,
        "record the mouse's own motion as distances (MOTION lines) and its buttons and "
        "wheels where the pointer is, for games and 3D programs that hold the pointer and read "
        "its motion. With --keys, --wheel or --all it takes those too; it takes no drags, "
        "windows or looks, which are places");
    // CLI11 looks up an option given by name at once and throws if it is missing, so --look-size
    // must be added before this line. --all is still allowed beside --relative; Run narrows it.
    relative->excludes(drags)->excludes(windows)->excludes(looks)->excludes("--look-size");
    // Since --all refuses the flags it stands for, all_ alone tells Run whether those were asked
    // for by name.
    record->add_flag("--all", all_, "the same as --drags --keys --wheel --windows --looks")
        ->excludes(drags)
        ->excludes(keys)
        ->excludes(wheel)
        ->excludes(windows)
        ->excludes(looks);
    record
        ->add_option("--stop-key", stop_key_name_,
                     std::string("the key that ends the recording (default ") +
                         RecordingStopKey().name + ")")
        ->type_name("NAME")
        ->check(StopKeyProblem, "a key name");
    record->add_option("--duration", duration_, "stop after this many seconds")
        ->type_name("SECONDS")
        ->check(DurationProblem, "SECONDS");
    record->footer(HelpFooter(
        {"FILE is events.txt in the current folder unless given. It is replaced safely: a save "
         "cut short leaves the old file whole.",
         "A tap of " + std::string(RecordingStopKey().name) +
             " ends the recording, as Ctrl+C and --duration do.",
         "With --keys (or --all) the file holds whatever is typed, passwords too; with --windows "
         "or --looks, window titles and what the screen showed. It is made readable by you "
         "only.",
         kExitStatusNote},
        {{"tavilo record", "the mouse, into events.txt"},
         {"tavilo record --all task.txt", "keys, wheels, windows and looks too"},
         {"tavilo record --duration 30 --drags short.txt", "30 seconds, drags kept as drags"},
         {"tavilo record --relative --keys game.txt", "a game's turns, shots and keys"}}));
    return record;
  }

  int Run(const DesktopOpener& open_desktop) override {
    // A recording that could not be saved would be lost: the place is
    // checked before anything is recorded, and so is another recording
    // into the same file, which the last to end would overwrite.
    try {
      CheckCanReplace(file_);
    } catch (const TaviloError& error) {
      Complain(error.what());
      return 1;
    }
    // A local of Run, so the claim lasts through the save at the end. It can be held and still
    // have a problem to tell; the recording then goes on after a warning.
    const FileClaim claim(file_);
    if (!claim.Held()) {
      Complain(file_ + " is being recorded by another tavilo; give another file");
      return 1;
    }
    if (!claim.Problem().empty()) {
      Complain("warning: " + claim.Problem() +
               "; a second recording into this file is not refused");
    }
    // --all alone turns on all five; --all --relative turns on keys and wheel but leaves drags,
    // windows and looks off, as they exclude --relative when given by name.
    if (all_) {
      options_.keys = options_.wheel = true;
      options_.drags = options_.windows = options_.looks = !options_.relative;
    }
    options_.stop_key = FindKeyName(stop_key_name_);
    options_.stop_on_tap = true;
    KeepEncodingOfTheFileThere();
    const std::unique_ptr<DesktopInput> desktop =
        OpenDesktop(open_desktop, "record", DesktopNeed::Sensing);
    if (!desktop) return 1;
    // --relative is not part of --all, so it was asked for by name: without motion the run ends
    // here even when --all is given too.
    if (options_.relative && SensingOf(*desktop).Motion() == nullptr) {
      Complain(
          "this desktop tells where the pointer is but not how the mouse moved, so --relative "
          "cannot record here (X11 and Windows can)");
      return 1;
    }
    // What this desktop cannot record is refused when asked for by name;
    // --all records what it can, and says once what it leaves out.
    std::string left_out;
    // Returns whether to go on without the thing. Asked for by name, the reason is printed and the
    // caller returns 1. With --all the reasons gather in left_out, so a desktop with neither
    // windows nor a screen gives one note with both, joined by "; ".
    const auto cannot = [&](const std::string& why) {
      if (!all_) Complain(why);
      left_out += (left_out.empty() ? "" : "; ") + why;
      return all_;
    };
    if ((options_.keys || options_.wheel) && SensingOf(*desktop).Events() == nullptr) {
      const std::string why = SensingOf(*desktop).WhyNoEvents();
      if (!cannot(why.empty() ? "this desktop cannot record the keys, the wheels or the side "
                                "buttons"
                              : why)) {
        return 1;
      }
      // Both are cleared together because both need the one Events() source found missing above.
      options_.keys = options_.wheel = false;
    }
    if (options_.windows && desktop->Windows() == nullptr) {
      if (!cannot("this desktop cannot tell its windows")) return 1;
      options_.windows = false;
    }
    if (options_.looks && desktop->Screen() == nullptr) {
      if (!cannot("this desktop cannot read the screen")) return 1;
      options_.looks = false;
    }
    if (!left_out.empty()) Complain("note: " + left_out + "; the recording leaves them out");

    Recorder recorder(list_, *desktop, *this);
    recorder.SetOptions(options_);
    InputActivity* activity = SensingOf(*desktop).Activity();
    RecordingClock clock(recorder, activity);
    recorder.Record();
    const auto start = Clock::now();
    // The display may go away (its server ends): what was recorded is saved.
    desktop->WhenLost([this, start](const std::string& why) {
      status_.Clear();
      Complain(why);
      Save(Clock::now() - start);
      EndNow(1);
    });
    clock.Start(start);
    // Without a duration this equals start, a moment already past, so both uses below test
    // duration_ > 0 first.
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(duration_));
    const auto over = [&](Clock::time_point now) { return duration_ > 0 && now >= end; };
    bool interrupted = false;
    // The stop key shows as a clock no longer running; && then skips the signal test and
    // interrupted stays false.
    while (clock.Running() && !(interrupted = StopSignalled())) {
      // Wakes at whichever comes first: with the next call 80 ms away and the end 30 ms away, it
      // waits for the end, so a distant call cannot stretch the duration.
      const auto next = duration_ > 0 ? std::min(clock.NextCall(), end) : clock.NextCall();
      WaitUntil(next, clock.Asleep() ? activity->ActivityDescriptor() : -1);
      const auto now = Clock::now();
      interrupted = StopSignalled();
      // Tested before Advance, so the clock is not advanced once the end is reached or a signal
      // has come.
      if (interrupted || over(now)) break;
      clock.Advance(now);
      if (status_.Due()) {
        status_.Show("recording " + Seconds(std::chrono::duration<double>(now - start).count()) +
                     ", " + std::to_string(list_.Count()) + " lines; tap " + stop_key_name_ +
                     " to stop" + (places_ ? std::string("; ") + kPlacesNote : ""));
      }
    }
    status_.Clear();
    // Gets true only for a stop signal; the stop key and the duration pass false. It must come
    // before Save, so that the file holds whatever finishing does to the list.
    recorder.Finish(interrupted);
    if (places_) Complain(std::string("note: ") + kPlacesNote);
    return Save(Clock::now() - start);
  }

 private:
  // RecordingReport: the status line shows the lines as they come; the
  // clock ends on the stop key by itself.
  void RecordingStarted() override {}
  void LinesWritten(const EventList&, int) override {}
  void RecordingStopped() override {}
  // Only sets a flag, so repeated reports do no harm: Run adds the note to the status line and
  // prints it once after the end.
  void PlacesRecorded() override { places_ = true; }

  static constexpr const char* kPlacesNote =
      "a device that gives places (a tablet, a touch screen) moved the pointer: its motion is "
      "recorded as MOVE lines";

  // A file that is there keeps its encoding, as a loaded list does in the
  // window; a new one is written as the window writes a fresh list.
  void KeepEncodingOfTheFileThere() {
    // With an error_code the lookup does not throw; a failed one counts as no file there, and the
    // list keeps the encoding it began with.
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return;
    // A list of its own, so the old file's lines never mix with the recording; only the encoding
    // is taken over.
    EventList old;
    try {
      LoadEventFile(file_, old);
      list_.SetEncoding(old.Encoding());
    } catch (const TaviloError& failure) {
      Complain(std::string("warning: ") + failure.what() +
               "; the recording replaces it as a new file");
    }
  }

  // Saves, replacing the file; if that fails now, the recording goes to a
  // new file in the temporary folder rather than being lost. Says where,
  // with the lines and the time recorded.
  int Save(Clock::duration recorded) {
    const std::string what = std::to_string(list_.Count()) +
                             (list_.Count() == 1 ? " line, " : " lines, ") +
                             Seconds(std::chrono::duration<double>(recorded).count()) + " recorded";
    // A title the code page cannot hold would be saved as question marks.
    if (list_.Encoding() == TextEncoding::Ansi && !FitsAnsiCodePage(list_)) {
      // Changes the list itself, so the temporary file below is encoded as UTF-8 too.
      list_.SetEncoding(TextEncoding::Utf8);
    }
    try {
      SaveEventFile(file_, list_, list_.HoldsPersonal());
      Complain("saved " + file_ + ": " + what);
      return 0;
    } catch (const TaviloError& error) {
      Complain(error.what());
    }
    try {
      const std::string path =
          WriteNewTemporaryFile("tavilo-recording", EncodeEventText(list_, list_.Encoding()));
      Complain(what);
      Complain("the recording is saved in " + path + " instead");
    } catch (const TaviloError& error) {
      Complain(error.what());
      Complain("the recording is lost");
    }
    // Also returned when the temporary file was written, since the file asked for does not hold
    // the recording.
    return 1;
  }

  std::string file_ = kEventFileName;
  RecordOptions options_;
  bool all_ = false;
  bool places_ = false;  // a device of places was recorded
  std::string stop_key_name_ = RecordingStopKey().name;
  double duration_ = 0;  // seconds; 0 until F9 or a signal
  // A field rather than a local of Run, because KeepEncodingOfTheFileThere sets its encoding
  // before recording and Save writes it afterwards.
  EventList list_;
  StatusLine status_;
};

}  // namespace

std::unique_ptr<Command> MakeRecordCommand() {
  return std::make_unique<RecordCommand>();
}

}  // namespace tavilo
