#pragma once

#include <stdexcept>
#include <string>

namespace tavilo {

// The one exception type of the program. Its message is what the user sees,
// either in a file command's box or in the default error report.
class TaviloError : public std::runtime_error {
 public:
  explicit TaviloError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tavilo
