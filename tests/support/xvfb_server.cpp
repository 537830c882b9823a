/*
 * Runs Xvfb as a child process and learns from a pipe which display number it chose. The
 * constructor returns only after that number has arrived, so clients can connect at once.
 */
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace tavilo {

XvfbServer::XvfbServer() {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(pipe_fds[0]);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, STDOUT_FILENO);
    ::dup2(null_fd, STDERR_FILENO);
    const std::string fd_text = std::to_string(pipe_fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // The parent's write end is closed by now, so a child that dies ends this loop with end of file
  // instead of leaving it blocked.
  std::string number;
  char c;
  while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipe_fds[0]);
  // No digits means the child ended early, for example because Xvfb could not be executed.
  if (number.empty()) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
  }
  display_name_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace tavilo
