#pragma once

#include <functional>
#include <memory>
#include <string>

#include "input/desktop_factory.h"
#include "input/desktop_hot_keys.h"
#include "input/desktop_input.h"

namespace tavilo {

// Opens the desktop for what a command needs of it; throws TaviloError with
// the reason when there is none (no X11 display, say).
using DesktopOpener = std::function<std::unique_ptr<DesktopInput>(DesktopNeed need)>;
// Opens the keys `bind` takes from the desktop; throws like DesktopOpener.
using HotKeysOpener = std::function<std::unique_ptr<DesktopHotKeys>()>;
// The same for the desktop a user names: --desktop, else TAVILO_DESKTOP,
// else "auto" (input/desktop_factory.h).
using DesktopFactory =
    std::function<std::unique_ptr<DesktopInput>(const std::string& desktop, DesktopNeed need)>;
using HotKeysFactory = std::function<std::unique_ptr<DesktopHotKeys>(const std::string& desktop)>;

// The command line: `play`, `record`, `info`, `show` and `bind` over the
// same recorder, player and event file as the window, `--help` and
// `--version`. Returns the exit status: 0 done, 1 the job failed, 2 a usage
// error. Messages go to stderr and start with "tavilo: ". Without
// `open_hot_keys`, bind says it cannot take keys here.
// `desktops` lists the names of the desktops the program holds, for
// --version.
int RunCommandLine(int argc, char** argv, const DesktopFactory& open_desktop,
                   const HotKeysFactory& open_hot_keys = nullptr, const std::string& desktops = "");

}  // namespace tavilo
