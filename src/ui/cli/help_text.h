#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tavilo {

// The help of the command line, made from the command table: each option
// with the name of its value alone ("--repeat N"), what it cannot go with
// or needs said after its description, then the command's own notes and
// examples (its footer, HelpFooter).
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() { label("Positionals", "Arguments"); }
  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
  std::string make_usage(const CLI::App* app, std::string name) const override;
  // A command in the list of commands: what it does, in its first words.
  std::string make_subcommand(const CLI::App* command) const override;
};

// How the command line spells an option: each short name ("-o"), then each
// long one ("--output").
std::vector<std::string> SpelledNames(const CLI::Option& option);
// The name of an option's value without the words of its check, which
// follow it after a colon in the command table ("NAME:a key name": NAME).
std::string BareTypeName(const std::string& type_name);

// What a command does in its first words: its description up to the first
// '.', ':', ';' or '(' (the list of commands, each shell's completion).
std::string CommandSummary(const std::string& description);

// One example of a command: the command, what it does.
using HelpExample = std::pair<std::string, std::string>;

// A command's footer: its notes, a paragraph each, then its examples.
std::string HelpFooter(const std::vector<std::string>& notes,
                       const std::vector<HelpExample>& examples);

// The notes more than one command shares.
extern const char* const kFileNote;        // FILE's default, - for the standard input
extern const char* const kReadingNote;     // how a file is read
extern const char* const kExitStatusNote;  // 0, 1 and 2

// The man page's OPTIONS, in roff, made from the same table: a
// subsection for each command with options, each option a tagged
// paragraph. The build writes it with `tavilo --man-options`.
std::string ManOptions(const CLI::App& app);

// "unknown command 'pley' (did you mean 'play'?)"; a usage error for an
// option a command does not have, with the nearest it has; empty when
// `words` (the words after the command's name) hold none.
std::string UnknownCommandText(const CLI::App& app, const std::string& word);
std::string UnknownOptionText(const CLI::App& command, const std::vector<std::string>& words);

}  // namespace tavilo
