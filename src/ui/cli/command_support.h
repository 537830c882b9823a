#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/place_bounds.h"
#include "base/tavilo_error.h"
#include "input/desktop_input.h"
#include "player/play_event_line.h"
#include "player/playback_report.h"
#include "script/event_list.h"
#include "ui/cli/command_line.h"

namespace CLI {
class Validator;
}

namespace tavilo {

// What the commands share: messages, loading, the desktop, the status line.

// "tavilo: MESSAGE" on stderr.
void Complain(const std::string& message);

// Loads `file` into the list; on failure says why and returns false.
bool LoadForCommand(const std::string& file, EventList& list);

// Opens the desktop for `command` and what it needs of it; on failure says
// why and returns null. Should the desktop go away later, the program says
// so and ends (status 1), unless the command gives its own last words.
std::unique_ptr<DesktopInput> OpenDesktop(const DesktopOpener& open_desktop, const char* command,
                                          DesktopNeed need);
// Ends the program at once with `status`, whatever it was doing (the
// platform will not let it go on: its desktop went away).
[[noreturn]] void EndNow(int status);
// The last words of a command whose desktop went away: says `why` and ends
// the program with status 1.
[[noreturn]] void DesktopLost(const std::string& why);

// How an error of each kind ends a command, said once: its words (a
// desktop's error is led by "COMMAND needs the desktop: ") and its exit
// status (2 for a usage error, 1 for any other).
std::string ErrorText(const TaviloError& error, const char* command);
int ExitStatusOf(ErrorKind kind);
// Says `error` as ErrorText does; returns its exit status.
int Fail(const TaviloError& error, const char* command);

// The line that stopped a playback, as the player reports it, told as
// "FILE:LINE: MESSAGE"; with the line's `text`, a number not read says what
// the line should look like (LineProblemText).
class LineFailure {
 public:
  void Note(PlaybackEnd why, uint64_t line, std::string_view message, std::string_view text = {});
  std::string Text(const std::string& file) const;

 private:
  uint64_t line_ = 0;  // a stream's may pass 2^31
  std::string message_;
  std::string text_;
};

// The lines that play as nothing (no keyword in them; blank ones aside),
// counted, the first ten kept with what each lacks ("'LCLIK' is no line
// kind (did you mean LCLICK?)").
class LinesOfNoKind {
 public:
  static constexpr size_t kKept = 10;
  void Note(const ReadLine& line, uint64_t number);
  // Said once by play: "3 lines play as nothing (first at FILE:LINE: ...)".
  void Say(const std::string& file) const;
  // Listed by info: "line 2 plays as nothing: ...", the first kKept.
  std::vector<std::string> Listed() const;

 private:
  uint64_t count_ = 0;
  std::vector<std::pair<uint64_t, std::string>> first_;  // its number, what it lacks
};

// Checks of numbers for CLI11, each the reason it is not one, or nothing:
// a count of passes (1 or more), a speed (0.1 to 100), a duration in
// seconds (more than 0, and no more than the clock can count).
std::string CountProblem(const std::string& text);
std::string SpeedProblem(const std::string& text);
std::string DurationProblem(const std::string& text);
// A wait that may be 0 (look once).
std::string WaitProblem(const std::string& text);
// A duration of --for: "90s", "15m", "2h" or plain seconds.
std::string ForDurationProblem(const std::string& text);
// A distance in pixels (0 to 2000), as --look-radius takes.
std::string RadiusProblem(const std::string& text);
// A look's side in pixels, as --look-size takes.
std::string LookSizeProblem(const std::string& text);
// The check of an option CLI11 converts to an int: `problem` judges the
// text as typed, in any decimal form ("2", "2.0", "2e0"), as every other
// number; the text then goes on as plain digits, since CLI11 reads "010"
// as octal and "2e0" not at all. For ->transform.
CLI::Validator WholeNumber(std::function<std::string(const std::string&)> problem,
                           const std::string& name);
// A percentage of --jitter (above 0, up to 100), a seed (a 64-bit count).
std::string JitterProblem(const std::string& text);
std::string SeedProblem(const std::string& text);
// The decimal number `text` holds, whole; false for anything else (hex,
// blanks, nan and inf too).
bool ReadNumber(const std::string& text, double& value);
// Seconds of a duration ForDurationProblem accepts; false for anything else.
bool ReadDuration(const std::string& text, double& seconds);

// Says `message` and how to get help (of `command`, when it is known);
// returns the exit status of a usage error, 2.
int UsageError(const std::string& message, const std::string& command = "");
inline constexpr double kLongestDurationSeconds = 9e9;

// Reads FILE as a stream, a line at a time, in bounded memory: each line,
// read into its steps, goes to `each`. A TaviloError from `each` is told as
// "FILE:LINE: MESSAGE", one of the reading as "FILE: reason"; false then.
// `encoding` gets the file's.
using EachLine = std::function<void(const ReadLine& line)>;
bool ReadLinesOf(const std::string& file, const EachLine& each, TextEncoding& encoding,
                 uint64_t& lines);

// A check of a file name for CLI11: an empty one is refused.
std::string NonEmptyName(const std::string& name);

// A desktop that plays nothing: it adds up the waits and notes the places
// the pointer would go, so a file is checked as the player would play it
// (info, bind).
class DryDesktop : public DesktopInput {
 public:
  void SetCursorPos(int32_t x, int32_t y) override { places.Note(x, y); }
  void InjectButton(int, bool) override {}
  void Sleep(uint64_t milliseconds) override { waited += milliseconds; }
  // A key is checked against the platform's names, as a playback would.
  bool KeyEvent(std::string_view name, bool) override { return IsKeyName(name); }
  void Wheel(bool, int32_t) override {}

  uint64_t waited = 0;
  PlaceBounds places;
};

// Plays `list` to a DryDesktop less what `skips` leaves out: false, having
// said "FILE:LINE: ...", at the first line that would stop such a playback.
bool CheckLines(const std::string& file, const EventList& list, StepSkips skips = {});

// Whether the list presses `key` itself.
bool TypesKey(const EventList& list, const KeyName& key);

// A check of a stop key's name for CLI11: the reason it is not a key of the
// key table, or nothing.
std::string StopKeyProblem(const std::string& name);

// "1.5 s".
std::string Seconds(double seconds);
// A number as briefly as it reads: "5", "0.25".
std::string Figure(double number);

// One status line on stderr when it is a terminal, redrawn at most ten
// times a second and cleared at the end.
class StatusLine {
 public:
  StatusLine();
  ~StatusLine() { Clear(); }
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  // Whether a new text may be shown now.
  bool Due();
  // Shows `text` now (nothing when stderr is no terminal).
  void Show(const std::string& text);
  void Clear();

 private:
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace tavilo
