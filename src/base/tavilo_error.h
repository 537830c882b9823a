#pragma once

#include <stdexcept>
#include <string>

namespace tavilo {

// What went wrong, so that each frontend says it in its own way once: the
// command line maps a kind to its exit status and the words before the
// message; the window shows the message alone.
enum class ErrorKind {
  Failure,      // the job could not be done
  Usage,        // what the user asked for cannot be asked
  File,         // a file cannot be read or written
  Line,         // a line of a recording cannot be played
  Desktop,      // the desktop cannot be reached
  OutOfMemory,  // the program ran out of memory
};

// The one exception type of the program. Its message is what the user sees,
// either in a file command's box, in the default error report, or after
// "tavilo: " on the command line.
class TaviloError : public std::runtime_error {
 public:
  explicit TaviloError(const std::string& message, ErrorKind kind = ErrorKind::Failure)
      : std::runtime_error(message), kind_(kind) {}
  ErrorKind Kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

}  // namespace tavilo
