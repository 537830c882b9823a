#include "ui/cli/help_text.h"

#include <algorithm>
#include <sstream>

#include "base/nearest_word.h"

namespace tavilo {
namespace {

// Options, each named by its long name: "--repeat, --cycle".
std::string Names(const std::set<CLI::Option*>& options) {
  std::vector<std::string> names;
  for (const CLI::Option* option : options) names.push_back(option->get_name());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Every name of `command`'s options: "--repeat", "-o", "--output".
std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional()) continue;
    for (const std::string& name : SpelledNames(*option)) names.push_back(name);
  }
  return names;
}

}  // namespace

std::vector<std::string> SpelledNames(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const std::string& name : option.get_snames()) names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
  return names;
}

std::string BareTypeName(const std::string& type_name) {
  return type_name.substr(0, type_name.find(':'));
}

const char* const kFileNote =
    "FILE is events.txt in the current folder unless given; - is the standard input.";
const char* const kReadingNote =
    "Keywords match regardless of case, except PAUSE. A file is read whole or refused: without "
    "a byte-order mark it is UTF-16 when its NUL bytes fall in every other byte, and any other "
    "NUL byte refuses it.";
const char* const kExitStatusNote = "Exit status: 0 done, 1 the job failed, 2 a usage error.";

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  // A positional is its value; a flag has none.
  if (option->get_positional() || option->get_type_size() == 0) return "";
  const std::string name = BareTypeName(option->get_type_name());
  return name.empty() ? "" : " " + name;
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
  std::string text = option->get_description();
  if (!option->get_excludes().empty()) text += " (not with " + Names(option->get_excludes()) + ")";
  if (!option->get_needs().empty()) text += " (needs " + Names(option->get_needs()) + ")";
  return text;
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
  if (app->get_parent() != nullptr) return CLI::Formatter::make_usage(app, std::move(name));
  return "Usage: " + name + " COMMAND [OPTIONS] [ARGUMENTS]\n       " + name +
         "                  (the window)\n";
}

std::string CommandSummary(const std::string& description) {
  std::string text = description.substr(0, description.find_first_of(".:;("));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
  std::stringstream out;
  CLI::detail::format_help(out, command->get_name(), CommandSummary(command->get_description()),
                           column_width_);
  return out.str();
}

std::string HelpFooter(const std::vector<std::string>& notes,
                       const std::vector<HelpExample>& examples) {
  std::string text;
  for (const std::string& note : notes) text += note + "\n";
  if (examples.empty()) return text;
  size_t widest = 0;
  for (const HelpExample& example : examples) widest = std::max(widest, example.first.size());
  text += "\nExamples:\n";
  for (const HelpExample& example : examples) {
    // Long commands put what they do on a line of its own.
    if (widest > 46) {
      text += "  " + example.first + "\n      " + example.second + "\n";
    } else {
      text += "  " + example.first + std::string(widest - example.first.size() + 3, ' ') +
              example.second + "\n";
    }
  }
  return text;
}

namespace {

// Text as roff reads it: backslashes and hyphens escaped, and no line that
// starts with a control character.
std::string Roff(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

std::string ManOptions(const CLI::App& app) {
  const HelpFormatter formatter;
  std::string page;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    std::string options;
    for (const CLI::Option* option : command->get_options()) {
      if (option == command->get_help_ptr() || option->get_positional()) continue;
      std::string names;
      for (const std::string& name : SpelledNames(*option)) {
        names += (names.empty() ? "" : ", ") + std::string("\\fB") + Roff(name) + "\\fR";
      }
      const std::string value = formatter.make_option_opts(option);
      if (!value.empty()) names += " \\fI" + Roff(value.substr(1)) + "\\fR";
      options += ".TP\n" + names + "\n" + Roff(formatter.make_option_desc(option)) + "\n";
    }
    if (!options.empty()) page += ".SS " + command->get_name() + "\n" + options;
  }
  return page;
}

std::string UnknownCommandText(const CLI::App& app, const std::string& word) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(command->get_name());
  }
  const std::string nearest = NearestWord(word, names);
  return "unknown command '" + word + "'" +
         (nearest.empty() ? "" : " (did you mean '" + nearest + "'?)");
}

std::string UnknownOptionText(const CLI::App& command, const std::vector<std::string>& words) {
  const std::vector<std::string> names = OptionNames(command);
  for (const std::string& word : words) {
    if (word == "--") break;  // what follows is no option
    // "-" is the standard input, "-5" a number.
    if (word.size() < 2 || word[0] != '-' || (word[1] >= '0' && word[1] <= '9')) continue;
    const std::string name = word.substr(0, word.find('='));
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    const std::string nearest = NearestWord(name, names);
    return command.get_name() + " has no option '" + name + "'" +
           (nearest.empty() ? "" : " (did you mean " + nearest + "?)");
  }
  return "";
}

}  // namespace tavilo
