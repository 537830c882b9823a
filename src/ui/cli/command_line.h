#pragma once

#include <functional>
#include <memory>

#include "input/desktop_hot_keys.h"
#include "input/desktop_input.h"

namespace tavilo {

// Opens the desktop for play and record; throws TaviloError with the reason
// when there is none (no X11 display, say).
using DesktopOpener = std::function<std::unique_ptr<DesktopInput>()>;
// Opens the keys `bind` takes from the desktop; throws like DesktopOpener.
using HotKeysOpener = std::function<std::unique_ptr<DesktopHotKeys>()>;

// The command line: `play`, `record`, `info`, `show` and `bind` over the
// same recorder, player and event file as the window, `--help` and
// `--version`. Returns the exit status: 0 done, 1 the job failed, 2 a usage
// error. Messages go to stderr and start with "tavilo: ". Without
// `open_hot_keys`, bind says it cannot take keys here.
int RunCommandLine(int argc, char** argv, const DesktopOpener& open_desktop,
                   const HotKeysOpener& open_hot_keys = nullptr);

}  // namespace tavilo
