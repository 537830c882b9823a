#pragma once

#include <string>

namespace tavilo {

// Starts an Xvfb of its own (-noreset, a display number the server picks as
// free) and stops exactly that process, by its id, when destroyed.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N"
  const std::string& DisplayName() const { return display_name_; }

 private:
  int pid_ = -1;
  std::string display_name_;
};

}  // namespace tavilo
