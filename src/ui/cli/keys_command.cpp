#include <cstdio>
#include <string>

#include "input/key_names.h"
#include "ui/cli/command.h"
#include "ui/cli/help_text.h"

namespace tavilo {
namespace {

// Lists the key names that --stop-key, bind and key lines take, so nobody
// has to guess a spelling.
class KeysCommand : public Command {
 public:
  CLI::App* Add(CLI::App& app) override {
    CLI::App* keys = app.add_subcommand(
        "keys",
        "List the key names that --stop-key, bind and KEYDOWN and KEYUP lines take (case "
        "aside; a letter or a digit is its own name).");
    keys->footer(HelpFooter({kExitStatusNote}, {{"tavilo keys | grep -i page", "the page keys"}}));
    return keys;
  }

  int Run(const DesktopOpener&) override {
    constexpr size_t kWidth = 78;
    std::string row;
    for (size_t i = 0; i < kKeyNameCount; ++i) {
      const std::string name = kKeyNames[i].name;
      if (!row.empty() && row.size() + 2 + name.size() > kWidth) {
        std::printf("%s\n", row.c_str());
        row.clear();
      }
      row += (row.empty() ? "" : "  ") + name;
    }
    if (!row.empty()) std::printf("%s\n", row.c_str());
    // Where keys are X keysyms, the table is only the start.
    if (IsKeysymName("eacute")) {
      std::printf("\nAny other X keysym name is a key too (eacute, KP_Enter, XF86AudioPlay).\n");
    }
    return 0;
  }
};

}  // namespace

std::unique_ptr<Command> MakeKeysCommand() {
  return std::make_unique<KeysCommand>();
}

}  // namespace tavilo
