/*
 * Plays a recording each time its key is pressed, until a stop signal. Run reads the KEY=FILE
 * words, then loads and checks the files, and only then takes keys from the desktop, so a mistake
 * in them leaves the desktop's keys alone. Serve waits for a press, plays one recording at a time
 * and drops the presses that came meanwhile. A pressed key is reported as a number that indexes
 * both keys and files_, so those two lists and the order of the Take calls must stay in step.
 */
#include <chrono>
#include <string>
#include <vector>

#include "base/ascii_text.h"
#include "base/tavilo_error.h"
#include "input/key_names.h"
#include "script/event_file.h"
#include "ui/cli/command.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/console.h"
#include "ui/cli/help_text.h"
#include "ui/cli/key_chord.h"
#include "ui/cli/line_reports.h"
#include "ui/cli/option_checks.h"
#include "ui/cli/playback_run.h"
#include "ui/cli/status_line.h"

namespace tavilo {
namespace {

// A binding as given: its key and its file.
struct Binding {
  KeyChord chord;
  std::string file;
};

// Reads "KEY=FILE" into `binding`: the reason it is not one, or nothing.
std::string ReadBinding(const std::string& text, Binding& binding) {
  // The first "=" splits, so a file name may hold more of them: "F7=a=b.txt" gives the key F7 and
  // the file a=b.txt. "=a.txt" has no key and "F7=" no file, and both are refused.
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
    return "'" + text + "' is not KEY=FILE";
  }
  binding.file = text.substr(equals + 1);
  // The standard input is read once, and bind reads its file at every press.
  if (binding.file == "-") {
    return "'" + text + "': bind plays a file at every press, not the standard input";
  }
  return ReadKeyChord(text.substr(0, equals), binding.chord);
}

// The form CLI11 wants of a check: an empty string accepts the word. What was read is thrown away,
// since the option keeps just the text; Run reads it again.
std::string BindingProblem(const std::string& text) {
  Binding binding;
  return ReadBinding(text, binding);
}

class BindCommand : public Command {
 public:
  explicit BindCommand(HotKeysOpener open_hot_keys) : open_hot_keys_(std::move(open_hot_keys)) {}

  bool DrivesADesktop() const override { return true; }
  CLI::App* Add(CLI::App& app) override {
    CLI::App* bind = app.add_subcommand(
        "bind",
        "Stay in the background and play a recording when its key is pressed, in any window: "
        "the keys are taken from the desktop while it runs. A recording plays once its key and "
        "every modifier are let go. " +
            std::string(PlaybackStopKey().name) +
            " stops the playback in progress; Ctrl+C ends the binding and gives the keys back.");
    bind->add_option(
            "KEY=FILE", bindings_,
            "a key of the key table with optional modifiers (F7, ctrl+shift+F8, shift+Pause, "
            "case-insensitive) and the recording it plays")
        ->required()
        ->check(BindingProblem, "KEY=FILE");
    AddPlaybackOptions(*bind, settings_);
    bind->footer(HelpFooter(
        {"Give KEY=FILE once for each key; 'tavilo keys' lists the key names.",
         "On Wayland, bind keys in the compositor's own settings instead (sway: bindsym F7 exec "
         "tavilo play FILE).",
         kExitStatusNote},
        {{"tavilo bind F7=task.txt", "F7 plays task.txt until Ctrl+C"},
         {"tavilo bind ctrl+F7=a.txt shift+F8=b.txt", "two keys, two recordings"}}));
    return bind;
  }

  int Run(const DesktopOpener& open_desktop) override {
    SettlePlaybackSettings(settings_, false);
    std::vector<KeyChord> keys;
    for (const std::string& text : bindings_) {
      Binding binding;
      ReadBinding(text, binding);  // checked when the options were read
      const KeyChord& chord = binding.chord;
      files_.push_back(binding.file);
      // Key and modifiers count together: F7 and ctrl+F7 can stand side by side, while F7 given
      // twice is refused, even for the same file.
      for (const KeyChord& other : keys) {
        if (other.key == chord.key && other.modifiers == chord.modifiers) {
          return UsageError("'" + chord.text + "' is bound twice", "bind");
        }
      }
      // Only the bare stop key clashes: with F6 as the stop key, F6=a.txt is refused and
      // ctrl+F6=a.txt passes.
      if (chord.key == settings_.options.stop_key && chord.modifiers == 0) {
        return UsageError("'" + chord.text + "' is the stop key; give another key or --stop-key",
                          "bind");
      }
      keys.push_back(chord);
    }
    // Finds a bad file now rather than at its first press. The lists are dropped again, as
    // PlayFile loads its own.
    for (const std::string& file : files_) {
      EventList list;
      if (!LoadForCommand(file, list) || !CheckLines(file, list, SkipsOf(settings_.options))) {
        return 1;
      }
    }
    if (!open_hot_keys_) {
      Complain("this desktop cannot take keys for bind yet");
      return 1;
    }
    std::unique_ptr<DesktopHotKeys> hot_keys;
    try {
      hot_keys = open_hot_keys_();
    } catch (const TaviloError& error) {
      return Fail(error, "bind");
    }
    // Set before the first Take, so a desktop lost from here on ends the program with status 1.
    hot_keys->WhenLost(DesktopLost);
    // One refused key ends the command, so Serve never starts with a part of the bindings. It also
    // means that the n-th Take belongs to keys[n], with no gaps in the numbering.
    for (const KeyChord& chord : keys) {
      const DesktopHotKeys::Taking taking = hot_keys->Take(*chord.key, chord.modifiers);
      if (taking == DesktopHotKeys::Taking::Taken) continue;
      Complain(taking == DesktopHotKeys::Taking::HeldElsewhere
                   ? chord.text + " is taken by another program; nothing is bound"
                   : "the keyboard has no key " + chord.text + "; nothing is bound");
      return 1;
    }
    // Two bindings read "F7 plays a.txt, shift+F8 plays b.txt"; the status line repeats this text
    // while it waits.
    for (size_t i = 0; i < keys.size(); ++i) {
      bound_ += (i == 0 ? "" : ", ") + keys[i].text + " plays " + files_[i];
    }
    Complain("bound " + bound_ + "; Ctrl+C ends");
    return Serve(*hot_keys, open_desktop, keys);
  }

 private:
  // Waits for the keys and plays their recordings, one at a time, until a
  // stop signal. A desktop without a descriptor to wait on is asked five
  // times a second.
  int Serve(DesktopHotKeys& hot_keys, const DesktopOpener& open_desktop,
            const std::vector<KeyChord>& keys) {
    // Names the keys ignored in the last playback; it stays in the status line until the next one
    // has been played.
    std::string note;
    while (!StopSignalled()) {
      status_.Show("bound " + bound_ + note + "; Ctrl+C ends");
      // A negative descriptor means there is nothing to wait on, hence the short wait of 200 ms.
      // With a descriptor the hour is just an upper bound: a wait that ends without a press goes
      // round the loop again.
      const int descriptor = hot_keys.Descriptor();
      WaitUntil(std::chrono::steady_clock::now() +
                    (descriptor < 0 ? std::chrono::milliseconds(200) : std::chrono::hours(1)),
                descriptor);
      if (StopSignalled()) break;
      const std::vector<int> pressed = hot_keys.TakePressed();
      if (pressed.empty()) continue;
      // Of several keys pressed together the first one reported plays; the others go to the
      // ignored ones below.
      const int which = pressed.front();
      const std::string& key = keys[static_cast<size_t>(which)].text;
      const std::string& file = files_[static_cast<size_t>(which)];
      if (!WaitUntilLetGo(hot_keys, key + " pressed: let go of the keys to play " + file)) break;
      status_.Clear();
      PlayFile(file, key, open_desktop);
      // Keys pressed with it or while it played are not queued up behind it.
      std::vector<int> ignored(pressed.begin() + 1, pressed.end());
      // Taking the presses here also empties the desktop's list, so a key hit during the playback
      // does not start its recording afterwards.
      for (const int other : hot_keys.TakePressed()) ignored.push_back(other);
      note.clear();
      for (const int other : ignored) {
        note += (note.empty() ? "; ignored during the playback: " : ", ") +
                keys[static_cast<size_t>(other)].text;
      }
    }
    status_.Clear();
    Complain("bind ended (" + StopSignalName() + "); the keys are given back");
    return 0;
  }

  // Waits, saying `waiting`, until no modifier and no bound key is held: a
  // recording played under a held Ctrl would type Ctrl+A for an A. False on
  // a stop signal.
  bool WaitUntilLetGo(DesktopHotKeys& hot_keys, const std::string& waiting) {
    // The keys are asked for every 20 ms, without a descriptor, while Due holds the status line to
    // ten updates a second.
    while (hot_keys.AnyHeld()) {
      if (StopSignalled()) return false;
      if (status_.Due()) status_.Show(waiting + "; Ctrl+C ends");
      WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20), -1);
    }
    // Asked once more, since the signal may have come as the last key was let go; the recording
    // must not start then.
    return !StopSignalled();
  }

  // The file is read again at every press, so edits apply.
  void PlayFile(const std::string& file, const std::string& key,
                const DesktopOpener& open_desktop) {
    EventList list;
    // A file that has gone bad since the start is complained of and this press plays nothing, but
    // bind goes on serving its keys.
    if (!LoadForCommand(file, list) || !CheckLines(file, list, SkipsOf(settings_.options))) return;
    // Opened for this one playback and released when PlayFile returns, so bind holds no input
    // desktop while it waits.
    const std::unique_ptr<DesktopInput> desktop =
        OpenDesktop(open_desktop, "bind", DesktopNeed::Binding);
    if (!desktop) return;
    // A copy, so that a seed drawn for this playback does not stay in settings_ and get used again
    // at the next press.
    PlaybackSettings settings = settings_;
    // Without a seed each playback draws its own, and says it.
    if (settings.jitter_percent > 0 && !settings.seed_given) SettlePlaybackSettings(settings);
    PlayPasses(*desktop, list, file, settings, Passes(), "playing " + file + " (" + key + "): ");
  }

  // May be empty, where the desktop has no way to take keys; Run tests it before the call.
  HotKeysOpener open_hot_keys_;
  std::vector<std::string> bindings_;
  // The file of keys[i] is at the same index i.
  std::vector<std::string> files_;
  std::string bound_;
  PlaybackSettings settings_;
  StatusLine status_;
};

}  // namespace

std::unique_ptr<Command> MakeBindCommand(const HotKeysOpener& open_hot_keys) {
  return std::make_unique<BindCommand>(open_hot_keys);
}

}  // namespace tavilo
