#include "ui/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "base/tavilo_error.h"
#include "input/desktop_factory.h"
#include "ui/cli/command.h"
#include "ui/cli/command_support.h"
#include "ui/cli/completion.h"
#include "ui/cli/console.h"

namespace tavilo {

namespace {

// "auto, x11, wlroots, gnome, windows".
std::string AllDesktopNames() {
  std::string names;
  for (const std::string& name : DesktopNames()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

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
      "Without a command, tavilo opens its window.",
      "tavilo");
  app.set_version_flag("--version", std::string(TAVILO_VERSION) +
                                        (desktops.empty() ? "" : "\ndesktops: " + desktops));
  app.require_subcommand(1, 1);
  app.footer(
      "FILE is events.txt in the current folder unless given; - is the standard input.\n"
      "Keywords match regardless of case, except PAUSE. A file is read whole or refused: "
      "without a byte-order mark it is UTF-16 when its NUL bytes fall in every other byte, "
      "and any other NUL byte refuses it.\n"
      "The window (tavilo alone) minimises itself to record and to play.\n"
      "Exit status: 0 done, 1 the job failed, 2 a usage error.");

  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(MakePlayCommand());
  commands.push_back(MakeRecordCommand());
  commands.push_back(MakeInfoCommand());
  commands.push_back(MakeShowCommand());
  // The desktop a command drives: --desktop, else TAVILO_DESKTOP, else auto.
  std::string desktop;
  const char* from_environment = std::getenv("TAVILO_DESKTOP");
  const std::string environment = from_environment != nullptr ? from_environment : "";
  const auto chosen = [&desktop, &environment] {
    const std::string& name = desktop.empty() ? environment : desktop;
    if (!name.empty() && !IsDesktopName(name)) {
      throw TaviloError(
          "TAVILO_DESKTOP names no desktop: '" + name + "' (" + AllDesktopNames() + ")",
          ErrorKind::Desktop);
    }
    return name.empty() ? std::string("auto") : name;
  };
  const DesktopOpener open_chosen_desktop = [&](DesktopNeed need) {
    return open_desktop(chosen(), need);
  };
  const HotKeysOpener open_chosen_hot_keys =
      open_hot_keys ? HotKeysOpener([&] { return open_hot_keys(chosen()); }) : nullptr;
  commands.push_back(MakeBindCommand(open_chosen_hot_keys));
  commands.push_back(MakeStopCommand());
  std::vector<CLI::App*> subcommands;
  for (const auto& command : commands) {
    CLI::App* added = command->Add(app);
    subcommands.push_back(added);
    const std::string name = added->get_name();
    if (name != "play" && name != "record" && name != "bind" && name != "show") continue;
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

  // The shells' completion, made from the table above (not in --help: the
  // build and the package use it).
  if (argc == 3 && std::string(argv[1]) == "--completion") {
    const std::string script = CompletionScript(app, argv[2]);
    if (script.empty()) return UsageError(std::string("no completion for '") + argv[2] + "'");
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands().empty()) {
      return UsageError(std::string("unknown command '") + argv[1] + "'");
    }
    if (argc > 1 && argv[1][0] == '-' && app.get_subcommands().empty()) {
      return UsageError(std::string("unknown option '") + argv[1] + "'");
    }
    return UsageError(error.what());
  }

  CatchStopSignals();
  for (size_t i = 0; i < commands.size(); ++i) {
    if (!*subcommands[i]) continue;
    const char* command = subcommands[i]->get_name().c_str();
    try {
      return commands[i]->Run(open_chosen_desktop);
    } catch (const TaviloError& error) {
      return Fail(error, command);
    } catch (const std::bad_alloc&) {
      return Fail(TaviloError("out of memory", ErrorKind::OutOfMemory), command);
    }
  }
  return 2;  // CLI11 requires one command, so this is not reached
}

}  // namespace tavilo
