#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/tavilo_error.h"
#include "script/file_access.h"

namespace tavilo {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw TaviloError(what + " " + path + ": " + std::strerror(errno));
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of `bytes`, then flushes them to the disk.
void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot write", path);
    }
    done += static_cast<size_t>(put);
  }
  if (::fsync(fd) != 0) Fail("Cannot flush", path);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) Fail("Cannot open", path);
  struct stat info;
  if (::fstat(file.get(), &info) != 0) Fail("Cannot read", path);
  if (!S_ISREG(info.st_mode)) {
    errno = EISDIR;
    Fail("Not a file:", path);
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read", path);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

void ReplaceFileAtomically(const std::string& path, const std::string& bytes, bool owner_only) {
  std::string temp_path = path + ".XXXXXX";
  FileDescriptor file(::mkstemp(temp_path.data()));
  if (file.get() < 0) Fail("Cannot create a file beside", path);
  bool written = false;
  try {
    // mkstemp makes the file private; unless it is to stay so, give it the
    // mode a new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = owner_only ? 0600 : 0666 & ~mask;
    if (::fchmod(file.get(), mode) != 0) Fail("Cannot set the mode of", temp_path);
    WriteAll(file.get(), bytes, temp_path);
    if (!file.Close()) Fail("Cannot close", temp_path);
    if (::rename(temp_path.c_str(), path.c_str()) != 0) Fail("Cannot replace", path);
    written = true;
  } catch (...) {
    if (!written) ::unlink(temp_path.c_str());
    throw;
  }
  // Makes the new name itself durable; the data is already safe.
  FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

void CheckCanReplace(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    Fail("Cannot replace", path);
  }
  std::string temp_path = path + ".XXXXXX";
  FileDescriptor file(::mkstemp(temp_path.data()));
  if (file.get() < 0) Fail("Cannot create a file beside", path);
  file.Close();
  ::unlink(temp_path.c_str());
}

std::string WriteNewTemporaryFile(const std::string& name_prefix, const std::string& bytes) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" +
                     name_prefix + "-XXXXXX.txt";
  // mkstemps makes the file readable and writable by its owner only.
  FileDescriptor file(::mkstemps(path.data(), 4));
  if (file.get() < 0) Fail("Cannot create a file like", path);
  try {
    WriteAll(file.get(), bytes, path);
    if (!file.Close()) Fail("Cannot close", path);
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
  return path;
}

}  // namespace tavilo
