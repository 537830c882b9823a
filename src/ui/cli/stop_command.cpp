#include <string>

#include "ui/cli/command.h"
#include "ui/cli/command_messages.h"
#include "ui/cli/console.h"
#include "ui/cli/help_text.h"

namespace tavilo {
namespace {

// Ends the user's running playbacks from anywhere: another terminal, a key
// of the desktop's own (a compositor's binding) where Tavilo cannot take
// one.
class StopCommand : public Command {
 public:
  CLI::App* Add(CLI::App& app) override {
    CLI::App* stop = app.add_subcommand(
        "stop",
        "End every playback of yours that runs now (tavilo play, a key of tavilo bind), at "
        "once and with nothing left held, as its stop key would; each says where it stopped.");
    stop->footer(HelpFooter({kExitStatusNote},
                            {{"tavilo stop", "from another terminal, or a key of the desktop's"}}));
    return stop;
  }

  int Run(const DesktopOpener&) override {
    std::string problem;
    const int stopped = StopRunningPlaybacks(problem);
    if (stopped < 0) {
      Complain(problem);
      return 1;
    }
    Complain(stopped == 0   ? std::string("no playback to stop")
             : stopped == 1 ? std::string("stopped 1 playback")
                            : "stopped " + std::to_string(stopped) + " playbacks");
    return 0;
  }
};

}  // namespace

std::unique_ptr<Command> MakeStopCommand() {
  return std::make_unique<StopCommand>();
}

}  // namespace tavilo
