/*
 * Builds a shell completion script as one string out of the command table that CLI11 holds, so the
 * script follows that table. CompletionScript has CommandsOf flatten the app into a list of
 * Command entries, with each option's value sorted into a Value kind, and then hands that list to
 * Bash, Zsh or Fish. The writers switch over the same kinds, so a new Value needs a branch in each
 * of them. They paste names and descriptions straight into shell text and rely on Short having
 * dropped the characters that would end a quoted string. No state is kept between calls.
 */
#include "ui/cli/completion.h"

#include <string>
#include <vector>

#include "input/desktop_factory.h"
#include "input/key_names.h"
#include "ui/cli/help_text.h"

namespace tavilo {
namespace {

// What a word after an option or in a place takes.
enum class Value { None, Anything, KeyName, Desktop, Recording, AnyFile, Binding };

struct Option {
  // With their dashes, and at least one: CommandsOf drops an option without any, and ZshArgumentOf
  // reads names[0] unasked.
  std::vector<std::string> names;  // "--stop-key", "-o"
  std::string description;
  Value value = Value::None;
};

struct Command {
  std::string name;
  std::string description;
  std::vector<Option> options;
  // One kind stands for the whole command; if it has several positionals, the last one read
  // decides.
  Value positional = Value::None;
};

// The type names of the command table say what a value is.
Value ValueOfType(const std::string& full_type_name) {
  const std::string type_name = BareTypeName(full_type_name);
  if (type_name == "NAME") return Value::KeyName;
  if (type_name == "DESKTOP") return Value::Desktop;
  if (type_name == "OUT") return Value::AnyFile;
  if (type_name == "FILE") return Value::Recording;
  if (type_name == "KEY=FILE") return Value::Binding;
  // An unknown type still takes a word: the scripts then suggest nothing for it, unlike None,
  // where the next word is completed as if the option were not there.
  return Value::Anything;
}

// A command's first words, without what a shell would read as its own.
std::string Short(const std::string& description) {
  std::string clean;
  for (const char c : CommandSummary(description)) {
    // Descriptions end up inside single quotes in the zsh and fish scripts, and between [ and ] in
    // zsh's option specs. A summary "say [it's]" becomes "say its".
    if (c == '\'' || c == '"' || c == '[' || c == ']' || c == '\\' || c == '`' || c == '$' ||
        c == '\n') {
      continue;
    }
    clean += c;
  }
  return clean;
}

std::vector<Command> CommandsOf(const CLI::App& app) {
  std::vector<Command> commands;
  // The filter that accepts everything is needed: without a filter CLI11 returns only the
  // subcommands parsed on this run, not those defined.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    Command command{sub->get_name(), Short(sub->get_description()), {}, Value::None};
    for (const CLI::Option* option : sub->get_options()) {
      if (option == sub->get_help_ptr()) continue;  // every command's, written once
      if (option->get_positional()) {
        // A positional is judged by its name in the table, such as FILE or KEY=FILE, where an
        // option is judged by its type name.
        command.positional = ValueOfType(option->get_name(true, false));
        continue;
      }
      Option entry;
      entry.names = SpelledNames(*option);
      if (entry.names.empty()) continue;
      entry.description = Short(option->get_description());
      // CLI11 expects no items for a flag, so a maximum of 0 means that no value follows.
      entry.value = option->get_items_expected_max() == 0 ? Value::None
                                                          : ValueOfType(option->get_type_name());
      command.options.push_back(entry);
    }
    commands.push_back(command);
  }
  return commands;
}

// Separated by single blanks, with none at the ends, so the same text serves as a bash word list,
// a zsh array and the arguments of fish's printf.
std::string KeyNames() {
  std::string names;
  for (size_t i = 0; i < kKeyNameCount; ++i) {
    names += (i == 0 ? "" : " ") + std::string(kKeyNames[i].name);
  }
  return names;
}

std::string Desktops() {
  std::string names;
  for (const std::string& name : DesktopNames()) names += (names.empty() ? "" : " ") + name;
  return names;
}

// The script decides in a fixed order: the command at word 1, then the value of the option just
// before the cursor, then option names if the word starts with a dash, and last the positional.
// Each earlier match returns, so a value is never mixed with suggestions for the positional.
std::string Bash(const std::vector<Command>& commands) {
  std::string script =
      "# bash completion of tavilo, made by tavilo --completion bash.\n"
      "_tavilo() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  local keys='" +
      KeyNames() +
      "'\n"
      "  COMPREPLY=()\n"
      "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      "    COMPREPLY=($(compgen -W '";
  for (const Command& command : commands) script += command.name + " ";
  script +=
      "--help --version' -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  case ${COMP_WORDS[1]} in\n";
  for (const Command& command : commands) {
    script += "    " + command.name + ")\n      case $prev in\n";
    // CommandsOf leaves the help option out, so it is put back here by hand.
    std::string options = "--help";
    for (const Option& option : command.options) {
      for (const std::string& name : option.names) options += " " + name;
      // The names are added to the list above first: a flag must still be suggested, but gets no
      // branch on the previous word.
      if (option.value == Value::None) continue;
      std::string names;
      // Spellings share one case pattern, as in "-o|--out)".
      for (const std::string& name : option.names) names += (names.empty() ? "" : "|") + name;
      script += "        " + names + ")\n          ";
      switch (option.value) {
        case Value::KeyName:
          script += "COMPREPLY=($(compgen -W \"$keys\" -- \"$cur\"))";
          break;
        case Value::Desktop:
          script += "COMPREPLY=($(compgen -W '" + Desktops() + "' -- \"$cur\"))";
          break;
        case Value::AnyFile:
        case Value::Recording:
        case Value::Binding:
          script += "COMPREPLY=($(compgen -f -- \"$cur\"))";
          break;
        case Value::None:
        case Value::Anything:
          // The shell's no-op keeps the branch valid; COMPREPLY stays empty and the return after
          // it holds back the positional's files.
          script += ":";
          break;
      }
      script += "\n          return ;;\n";
    }
    script += "      esac\n      case $cur in\n        -*)\n          COMPREPLY=($(compgen -W '" +
              options + "' -- \"$cur\"))\n          return ;;\n      esac\n";
    switch (command.positional) {
      case Value::Binding:
        // KEY=FILE: a key name first, then a recording after the '='.
        script +=
            "      if [[ $cur == *=* ]]; then\n"
            "        COMPREPLY=($(compgen -f -- \"${cur#*=}\"))\n"
            "        COMPREPLY=(\"${COMPREPLY[@]/#/${cur%%=*}=}\")\n"
            "      else\n"
            "        COMPREPLY=($(compgen -S = -W \"$keys\" -- \"$cur\"))\n"
            "        compopt -o nospace 2>/dev/null\n"
            "      fi\n";
        break;
      case Value::Recording:
        // The '!' turns the -X filter round, so only names ending in .txt, in any case, are kept;
        // directories are added so that one can go down into them.
        script +=
            "      COMPREPLY=($(compgen -f -X '!*.[tT][xX][tT]' -- \"$cur\") $(compgen -d -- "
            "\"$cur\"))\n";
        break;
      case Value::AnyFile:
        script += "      COMPREPLY=($(compgen -f -- \"$cur\"))\n";
        break;
      case Value::None:
      case Value::Anything:
      case Value::KeyName:
      case Value::Desktop:
        break;
    }
    script += "      ;;\n";
  }
  script +=
      "  esac\n"
      "}\n"
      "complete -o filenames -F _tavilo tavilo\n";
  return script;
}

std::string ZshArgumentOf(const Option& option) {
  std::string value;
  switch (option.value) {
    case Value::None:
      break;
    case Value::Anything:
      value = ":value: ";
      break;
    case Value::KeyName:
      value = ":key:(" + KeyNames() + ")";
      break;
    case Value::Desktop:
      value = ":desktop:(" + Desktops() + ")";
      break;
    case Value::AnyFile:
    case Value::Recording:
    case Value::Binding:
      value = ":file:_files";
      break;
  }
  std::string argument;
  // For -o and --out with a file value this gives '(-o
  // --out)'{-o,--out}'[description]:file:_files'. The braces stay outside the quotes so that zsh
  // expands them into one spec per spelling, and the list in parentheses stops one spelling from
  // being offered after the other. Each loop leaves a trailing separator, which the closing
  // bracket overwrites.
  if (option.names.size() > 1) {
    argument = "'(";
    for (const std::string& name : option.names) argument += name + " ";
    argument.back() = ')';
    argument += "'{";
    for (const std::string& name : option.names) argument += name + ",";
    argument.back() = '}';
    argument += "'[" + option.description + "]" + value + "'";
  } else {
    argument = "'" + option.names[0] + "[" + option.description + "]" + value + "'";
  }
  return argument;
}

std::string Zsh(const std::vector<Command>& commands) {
  std::string script =
      "#compdef tavilo\n"
      "# zsh completion of tavilo, made by tavilo --completion zsh.\n"
      "_tavilo() {\n"
      "  local -a commands keys\n"
      "  keys=(" +
      KeyNames() +
      ")\n"
      "  commands=(\n";
  for (const Command& command : commands) {
    script += "    '" + command.name + ":" + command.description + "'\n";
  }
  // _arguments expects the command itself as the first word, so "tavilo" is shifted away and
  // CURRENT lowered to match: "tavilo play x" at word 3 becomes "play x" at word 2. The command is
  // saved before the shift, which moves it to another index.
  script +=
      "  )\n"
      "  if (( CURRENT == 2 )); then\n"
      "    _describe -t commands 'tavilo command' commands\n"
      "    _arguments '--help[show the help]' '--version[show the version]'\n"
      "    return\n"
      "  fi\n"
      "  local command=$words[2]\n"
      "  shift words\n"
      "  (( CURRENT-- ))\n"
      "  case $command in\n";
  for (const Command& command : commands) {
    script += "    " + command.name + ")\n      _arguments -s '--help[show the help]'";
    // Each spec brings its own line continuation in front, so the last one can be followed
    // directly by the closing ";;".
    for (const Option& option : command.options) script += " \\\n        " + ZshArgumentOf(option);
    switch (command.positional) {
      case Value::Binding:
        // The leading '*' applies this to all remaining words, so several bindings can be
        // completed.
        script += " \\\n        '*:key=file:_tavilo_binding'";
        break;
      case Value::Recording:
        script += " \\\n        ':recording:_files -g \"*.(txt|TXT)(-.)\"'";
        break;
      case Value::AnyFile:
        script += " \\\n        ':file:_files'";
        break;
      case Value::None:
      case Value::Anything:
      case Value::KeyName:
      case Value::Desktop:
        break;
    }
    script += " ;;\n";
  }
  // zsh runs the whole text at the first completion, which defines both functions; the call at the
  // end makes that first completion give results too.
  script +=
      "  esac\n"
      "}\n"
      "# KEY=FILE: a key name, then a recording after the '='.\n"
      "_tavilo_binding() {\n"
      "  if compset -P '*='; then\n"
      "    _files\n"
      "  else\n"
      "    compadd -S = -- " +
      KeyNames() +
      "\n"
      "  fi\n"
      "}\n"
      "_tavilo \"$@\"\n";
  return script;
}

// The script is a flat list of "complete" lines, each with its own condition. The first one turns
// file names off for tavilo, so wherever files are wanted -F or a function has to bring them back.
// The binding helper splits at the first '=', so "K=a=b" is key K and path "a=b".
std::string Fish(const std::vector<Command>& commands) {
  const std::string keys = KeyNames();
  std::string script =
      "# fish completion of tavilo, made by tavilo --completion fish.\n"
      "complete -c tavilo -f\n"
      "# KEY=FILE: a key name, then a file after the '='.\n"
      "function __tavilo_binding\n"
      "    set -l token (commandline -ct)\n"
      "    if string match -q '*=*' -- $token\n"
      "        set -l key (string replace -r '=.*' '' -- $token)\n"
      "        for path in (__fish_complete_path (string replace -r '^[^=]*=' '' -- $token))\n"
      "            echo $key=$path\n"
      "        end\n"
      "    else\n"
      "        printf '%s=\\n' " +
      KeyNames() +
      "\n"
      "    end\n"
      "end\n"
      "complete -c tavilo -n __fish_use_subcommand -l help -d 'show the help'\n"
      "complete -c tavilo -n __fish_use_subcommand -l version -d 'show the version'\n";
  for (const Command& command : commands) {
    const std::string when = " -n '__fish_seen_subcommand_from " + command.name + "'";
    script += "complete -c tavilo -n __fish_use_subcommand -a " + command.name + " -d '" +
              command.description + "'\n";
    script += "complete -c tavilo" + when + " -l help -d 'show the help'\n";
    for (const Option& option : command.options) {
      script += "complete -c tavilo" + when;
      for (const std::string& name : option.names) {
        // fish wants names without dashes: "--stop-key" becomes "-l stop-key" and "-o" becomes "-s
        // o".
        script += (name.rfind("--", 0) == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1));
      }
      switch (option.value) {
        case Value::None:
          break;
        case Value::Anything:
          // -x means that a value is required and no files are offered; -r -F below requires one
          // and does offer files.
          script += " -x";
          break;
        case Value::KeyName:
          script += " -x -a '" + keys + "'";
          break;
        case Value::Desktop:
          script += " -x -a '" + Desktops() + "'";
          break;
        case Value::AnyFile:
        case Value::Recording:
        case Value::Binding:
          script += " -r -F";
          break;
      }
      script += " -d '" + option.description + "'\n";
    }
    switch (command.positional) {
      case Value::Binding:
        // The single quotes delay the call until completion time, when the word being typed is
        // known.
        script += "complete -c tavilo" + when + " -a '(__tavilo_binding)'\n";
        break;
      case Value::Recording:
        script += "complete -c tavilo" + when + " -a '(__fish_complete_suffix .txt)'\n";
        break;
      case Value::AnyFile:
        script += "complete -c tavilo" + when + " -F\n";
        break;
      case Value::None:
      case Value::Anything:
      case Value::KeyName:
      case Value::Desktop:
        break;
    }
  }
  return script;
}

}  // namespace

std::string CompletionScript(const CLI::App& app, const std::string& shell) {
  const std::vector<Command> commands = CommandsOf(app);
  // Shell names are matched exactly, in lower case.
  if (shell == "bash") return Bash(commands);
  if (shell == "zsh") return Zsh(commands);
  if (shell == "fish") return Fish(commands);
  return {};
}

}  // namespace tavilo
