#pragma once

#include <functional>
#include <memory>

#include "input/desktop_input.h"

namespace tavilo {

// Opens the desktop for play and record; throws TaviloError with the reason
// when there is none (no X11 display, say).
using DesktopOpener = std::function<std::unique_ptr<DesktopInput>()>;

// The command line: `play`, `record`, `info` and `show` over the same recorder,
// player and event file as the window, `--help` and `--version`. Returns
// the exit status: 0 done, 1 the job failed, 2 a usage error. Messages go to
// stderr and start with "tavilo: ".
int RunCommandLine(int argc, char** argv, const DesktopOpener& open_desktop);

}  // namespace tavilo
