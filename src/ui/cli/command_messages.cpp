/*
 * Turns errors into words on stderr and an exit status for the commands. Fail is the common way
 * out: it picks the words by the error's kind and hands usage errors to UsageError, which adds how
 * to get help. LoadForCommand and OpenDesktop catch TaviloError themselves, so their callers test
 * a result instead of catching.
 */
#include "ui/cli/command_messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/event_file.h"
#include "script/text_codec.h"
#include "ui/cli/console.h"

namespace tavilo {

// Flushed: a resident command's lines must be seen as they come, also where
// stderr is buffered (a file, on Windows). Messages quote names and lines
// from files and windows: their control characters are shown, not obeyed.
void Complain(const std::string& message) {
  std::fprintf(stderr, "tavilo: %s\n", EscapedControls(message).c_str());
  std::fflush(stderr);
}

std::string ErrorText(const TaviloError& error, const char* command) {
  // The kinds without words of their own are listed rather than left to a default, so a compiler
  // that checks switches can point out a new one.
  switch (error.Kind()) {
    case ErrorKind::Desktop:
      return std::string(command) + " needs the desktop: " + error.what();
    case ErrorKind::OutOfMemory:
      return "out of memory";
    case ErrorKind::Failure:
    case ErrorKind::Usage:
    case ErrorKind::File:
    case ErrorKind::Line:
      break;
  }
  return error.what();
}

int ExitStatusOf(ErrorKind kind) {
  return kind == ErrorKind::Usage ? 2 : 1;
}

int Fail(const TaviloError& error, const char* command) {
  if (error.Kind() == ErrorKind::Usage) return UsageError(error.what(), command);
  Complain(ErrorText(error, command));
  return ExitStatusOf(error.Kind());
}

bool LoadForCommand(const std::string& file, EventList& list) {
  try {
    LoadEventFile(file, list);
    return true;
  } catch (const TaviloError& error) {
    Fail(error, "load");
    return false;
  }
}

// _Exit runs no destructors or exit handlers and need not write out buffered text, hence the two
// flushes before it.
void EndNow(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

void DesktopLost(const std::string& why) {
  Complain(why);
  EndNow(1);
}

std::unique_ptr<DesktopInput> OpenDesktop(const DesktopOpener& open_desktop, const char* command,
                                          DesktopNeed need) {
  try {
    std::unique_ptr<DesktopInput> desktop = open_desktop(need);
    // Set before the caller gets the desktop; a command with its own last words sets another
    // handler afterwards.
    desktop->WhenLost(DesktopLost);
    return desktop;
  } catch (const TaviloError& error) {
    Fail(error, command);
    return nullptr;
  }
}

int UsageError(const std::string& message, const std::string& command) {
  Complain(message);
  if (command.empty()) {
    std::fprintf(stderr, "Run 'tavilo --help' for usage.\n");
  } else {
    std::fprintf(stderr, "Run 'tavilo %s --help' for its options and examples.\n", command.c_str());
  }
  return 2;
}

}  // namespace tavilo
