#pragma once

#include <memory>
#include <string>

#include "base/tavilo_error.h"
#include "input/desktop_input.h"
#include "script/event_list.h"
#include "ui/cli/command_line.h"

namespace tavilo {

// How the commands speak: their messages, errors and exit statuses, and
// what they load and open before they work.

// "tavilo: MESSAGE" on stderr.
void Complain(const std::string& message);

// Loads `file` into the list; on failure says why and returns false.
bool LoadForCommand(const std::string& file, EventList& list);

// Opens the desktop for `command` and what it needs of it; on failure says
// why and returns null. Should the desktop go away later, the program says
// so and ends (status 1), unless the command gives its own last words.
std::unique_ptr<DesktopInput> OpenDesktop(const DesktopOpener& open_desktop, const char* command,
                                          DesktopNeed need);
// Ends the program at once with `status`, whatever it was doing (the
// platform will not let it go on: its desktop went away).
[[noreturn]] void EndNow(int status);
// The last words of a command whose desktop went away: says `why` and ends
// the program with status 1.
[[noreturn]] void DesktopLost(const std::string& why);

// How an error of each kind ends a command, said once: its words (a
// desktop's error is led by "COMMAND needs the desktop: ") and its exit
// status (2 for a usage error, 1 for any other).
std::string ErrorText(const TaviloError& error, const char* command);
int ExitStatusOf(ErrorKind kind);
// Says `error` as ErrorText does; returns its exit status.
int Fail(const TaviloError& error, const char* command);

// Says `message` and how to get help (of `command`, when it is known);
// returns the exit status of a usage error, 2.
int UsageError(const std::string& message, const std::string& command = "");

}  // namespace tavilo
