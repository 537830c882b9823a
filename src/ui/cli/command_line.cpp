/*
 * Builds the table of commands, parses the arguments with CLI11 and runs the one command chosen.
 * The table comes first because the completion script, the man page's options and the help are
 * made from it; those answers return before a command runs. The desktop's name is settled only
 * when a command opens a desktop, through functions that refer to locals of RunCommandLine and so
 * must not be called after it returns. A TaviloError or a lack of memory in a command ends as a
 * message and an exit status.
 */
#include "ui/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"
#include "ui/cli/command.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/completion.h"
#include "ui/cli/console.h"
#include "ui/cli/help_text.h"

namespace tavilo {

namespace {

// "auto, x11, wlroots, gnome, kde, windows".
std::string AllDesktopNames() {
  std::string names;
  for (const std::string& name : DesktopNames()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

// Compares exactly, capitals included: "X11" does not match "x11".
bool IsDesktopName(const std::string& name) {
  for (const std::string& known : DesktopNames()) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace

int RunCommandLine(int argc, char** argv, const DesktopFactory& open_desktop,
                   const HotKeysFactory& open_hot_keys, const std::string& desktops) {
  CLI::App app(
      "Records what you do with the mouse (and, with record --keys or --all, the keyboard, the "
      "wheels, the side buttons and the windows) as lines of text and plays them back.\n"
      "Without a command, tavilo opens its window, which minimises itself to record and to play.",
      "tavilo");
  // The desktops get a second line of their own, left out when the caller names none.
  app.set_version_flag(
      "--version",
      std::string(TAVILO_VERSION) + (desktops.empty() ? "" : "\ndesktops: " + desktops),
      "show the version and the desktops it can drive");
  app.set_help_flag("-h,--help", "show this help");
  // The commands made below take these as they are added.
  app.formatter(std::make_shared<HelpFormatter>());
  // At least one command and at most one, so the loop at the end has a single one to run.
  app.require_subcommand(1, 1);
  app.footer(HelpFooter(
      {"Run 'tavilo COMMAND --help' (or 'tavilo help COMMAND') for a command's options and "
       "examples.",
       kExitStatusNote},
      {{"tavilo record task.txt", "record the mouse into task.txt; tap F9 to end"},
       {"tavilo info task.txt", "what it holds and how long it plays"},
       {"tavilo show --open task.txt", "see it drawn"},
       {"tavilo play task.txt", "play it; F6 stops it"}}));

  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(MakePlayCommand());
  commands.push_back(MakeRecordCommand());
  commands.push_back(MakeInfoCommand());
  commands.push_back(MakeShowCommand());
  // The desktop a command drives: --desktop, else TAVILO_DESKTOP, else auto.
  std::string desktop;
  // getenv gives null for an unset variable, which a std::string cannot be made from. Unset and
  // empty then both count as no choice.
  const char* from_environment = std::getenv("TAVILO_DESKTOP");
  const std::string environment = from_environment != nullptr ? from_environment : "";
  // Called when a desktop is opened, after the parse has filled `desktop`. A wrong TAVILO_DESKTOP
  // therefore does not disturb a command that opens none, such as info. A name from --desktop has
  // passed the same test in the parse, so the error can speak of the variable alone.
  const auto chosen = [&desktop, &environment] {
    const std::string& name = desktop.empty() ? environment : desktop;
    if (!name.empty() && !IsDesktopName(name)) {
      throw TaviloError(
          "TAVILO_DESKTOP names no desktop: '" + name + "' (" + AllDesktopNames() + ")",
          ErrorKind::Desktop);
    }
    return name.empty() ? std::string(kAutoDesktopName) : name;
  };
  const DesktopOpener open_chosen_desktop = [&](DesktopNeed need) {
    return open_desktop(chosen(), need);
  };
  // Stays empty when the caller gave no opener, because bind tests for that. A lambda wrapped
  // around an empty function would look usable and fail when called.
  const HotKeysOpener open_chosen_hot_keys =
      open_hot_keys ? HotKeysOpener([&] { return open_hot_keys(chosen()); }) : nullptr;
  commands.push_back(MakeBindCommand(open_chosen_hot_keys));
  commands.push_back(MakeStopCommand());
  commands.push_back(MakeKeysCommand());
  // Runs in step with `commands`: subcommands[i] is what commands[i] added, and the loop at the
  // end relies on it. help is in neither list and is answered before that loop.
  std::vector<CLI::App*> subcommands;
  for (const auto& command : commands) {
    CLI::App* added = command->Add(app);
    added->group("Commands");
    subcommands.push_back(added);
    if (!command->DrivesADesktop()) continue;
    // The options of the different commands write to one string; that is enough, as one command is
    // chosen in a run.
    added
        ->add_option("--desktop", desktop,
                     "the desktop to drive: " + AllDesktopNames() +
                         " (default: TAVILO_DESKTOP, else auto, the one this session runs)")
        ->type_name("DESKTOP")
        ->check(
            [](const std::string& word) {
              return IsDesktopName(word)
                         ? std::string()
                         : "'" + word + "' is no desktop (" + AllDesktopNames() + ")";
            },
            "DESKTOP");
  }

  // tavilo help [COMMAND]: the help of tavilo or of a command.
  std::string topic;
  CLI::App* help = app.add_subcommand("help", "Show the help of tavilo, or of COMMAND.");
  help->group("Commands");
  help->add_option("COMMAND", topic, "the command whose help to show");
  help->footer(HelpFooter({kExitStatusNote}, {{"tavilo help play", "the options of play"}}));

  // The shells' completion, made from the table above (not in --help: the
  // build and the package use it).
  if (argc == 3 && std::string(argv[1]) == "--completion") {
    const std::string script = CompletionScript(app, argv[2]);
    if (script.empty()) return UsageError(std::string("no completion for '") + argv[2] + "'");
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
  }

  // The man page's options, from the same table (for the build).
  if (argc == 2 && std::string(argv[1]) == "--man-options") {
    const std::string page = ManOptions(app);
    std::fwrite(page.data(), 1, page.size(), stdout);
    return 0;
  }

  // In CLI11 the calls for help and for the version are kinds of ParseError, so they are caught
  // first; below it they would end as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& asked) {
    return app.exit(asked);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    // With no command recognised, the first word is blamed: "tavilo plya" is an unknown command
    // and "tavilo --colour" an unknown option. With no words at all, CLI11's own message is said.
    const std::vector<CLI::App*> chosen_commands = app.get_subcommands();
    if (argc > 1 && argv[1][0] != '-' && chosen_commands.empty()) {
      return UsageError(UnknownCommandText(app, argv[1]));
    }
    if (argc > 1 && argv[1][0] == '-' && chosen_commands.empty()) {
      return UsageError(std::string("unknown option '") + argv[1] + "'");
    }
    if (chosen_commands.empty()) return UsageError(error.what());
    const CLI::App& command = *chosen_commands.front();
    // argv + 2 skips the program's name and the command's. An empty answer leaves CLI11's message
    // to stand, for a missing argument, say.
    const std::string unknown =
        UnknownOptionText(command, std::vector<std::string>(argv + 2, argv + argc));
    return UsageError(unknown.empty() ? std::string(error.what()) : unknown, command.get_name());
  }

  if (*help) {
    if (topic.empty()) {
      // app.help() would give the help of the command chosen: help's own.
      std::fputs(app.get_formatter()->make_help(&app, "tavilo", CLI::AppFormatMode::Normal).c_str(),
                 stdout);
      return 0;
    }
    // Without a filter get_subcommands gives only the commands parsed, here help itself; one that
    // accepts everything gives the whole table.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
      if (command->get_name() != topic) continue;
      std::fputs(command->help("tavilo").c_str(), stdout);
      return 0;
    }
    return UsageError(UnknownCommandText(app, topic));
  }

  // Comes after the parse and the help, so it is in force just for the command's run, whose loops
  // ask StopSignalled.
  CatchStopSignals();
  for (size_t i = 0; i < commands.size(); ++i) {
    if (!*subcommands[i]) continue;
    // Points into the name that the subcommand holds, which lives as long as `app`, so it is still
    // good in the handlers.
    const char* command = subcommands[i]->get_name().c_str();
    try {
      return commands[i]->Run(open_chosen_desktop);
    } catch (const TaviloError& error) {
      return Fail(error, command);
    } catch (const std::bad_alloc&) {
      // Turned into a TaviloError so that it takes the same way out as the others: "out of memory"
      // and status 1.
      return Fail(TaviloError("out of memory", ErrorKind::OutOfMemory), command);
    }
  }
  return 2;  // CLI11 requires one command, so this is not reached
}

}  // namespace tavilo
