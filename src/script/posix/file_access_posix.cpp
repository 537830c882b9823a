#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/tavilo_error.h"
#include "script/file_access.h"
#include "script/memory_pages.h"

namespace tavilo {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw TaviloError(what + " " + path + ": " + std::strerror(errno), ErrorKind::File);
}

// The file that `path` names: a symbolic link's target (so that replacing
// it keeps the link), else `path` itself.
std::string Resolved(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* target = ::realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;  // a dangling link is replaced
  std::string resolved(target);
  std::free(target);
  return resolved;
}

// A new name beside `path` for mkstemp, within the folder's name limit.
std::string TemporaryNameBeside(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = path.substr(0, name_start);
  long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = 255;
  const std::string suffix = ".XXXXXX";
  std::string name = path.substr(name_start);
  if (name.size() + suffix.size() > static_cast<size_t>(limit)) {
    name.resize(static_cast<size_t>(limit) - suffix.size());
  }
  return folder + name + suffix;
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

// A pipe or a device (standard input, a FIFO, /dev/null) is read as a
// stream, to its end.
void ReadFileInPieces(const std::string& path, const std::function<void(std::string_view)>& each,
                      const std::function<bool()>& give_up) {
  const bool standard_input = path == "-";
  FileDescriptor file(standard_input ? ::dup(0) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) Fail("Cannot open", path);
  struct stat info;
  if (::fstat(file.get(), &info) != 0) Fail("Cannot read", path);
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    Fail("Cannot read", path);
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR && give_up && give_up()) break;
      if (errno == EINTR) continue;
      Fail("Cannot read", path);
    }
    if (got == 0) break;
    each(std::string_view(buffer, static_cast<size_t>(got)));
    if (give_up && give_up()) break;
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  struct stat info;
  if (path != "-" && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    ReserveForWriting(bytes, static_cast<size_t>(info.st_size));
  }
  ReadFileInPieces(path, [&bytes](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

void ReplaceFileAtomically(const std::string& named_path, const std::string& bytes,
                           bool owner_only) {
  const std::string path = Resolved(named_path);
  struct stat old;
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
    // A device or a pipe (standard output, a FIFO) takes the bytes as they
    // are; it is never replaced by a regular file.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (file.get() < 0) Fail("Cannot open", named_path);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) Fail("Cannot write", named_path);
      done += static_cast<size_t>(put);
    }
    return;
  }
  std::string temp_path = TemporaryNameBeside(path);
  FileDescriptor file(::mkstemp(temp_path.data()));
  if (file.get() < 0) Fail("Cannot create a file beside", named_path);
  bool written = false;
  try {
    // mkstemp makes the file private. A file replaced keeps its mode, so a
    // private one stays private; a new one gets the mode a new file gets;
    // one that is to be private is.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = owner_only ? 0600 : exists ? (old.st_mode & 07777) : (0666 & ~mask);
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
  std::string temp_path = TemporaryNameBeside(Resolved(path));
  FileDescriptor file(::mkstemp(temp_path.data()));
  if (file.get() < 0) Fail("Cannot create a file beside", path);
  file.Close();
  ::unlink(temp_path.c_str());
}

// $XDG_RUNTIME_DIR, else "tavilo-UID" in the temporary folder, made for
// the user alone. A folder there that is not the user's alone (made first by
// another) is not used: whoever can write in it could claim every file.
std::string UserRuntimeFolder(std::string& problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return runtime;
  const char* temporary = std::getenv("TMPDIR");
  const std::string folder =
      std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") + "/tavilo-" +
      std::to_string(::getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = "cannot make " + folder + ": " + std::strerror(errno);
    return {};
  }
  struct stat info;
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0) {
    problem = folder + " is not a folder of yours alone";
    return {};
  }
  return folder;
}

// The claim is a lock on a small file named after the file's full path, so
// two spellings of one path meet there. The lock file is removed when the
// claim ends; one that was removed between its opening and its locking is
// no claim, and the opening is made again.
FileClaim::FileClaim(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  char* real_folder = ::realpath(folder.c_str(), nullptr);
  std::string full = (real_folder != nullptr ? real_folder : folder) + "/" + path.substr(slash + 1);
  std::free(real_folder);
  full = Resolved(full);
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const unsigned char c : full) hash = (hash ^ c) * 1099511628211ull;
  const std::string lock_folder = UserRuntimeFolder(problem_);
  // A claim that cannot be made at all does not stop a recording.
  held_ = true;
  if (lock_folder.empty()) return;
  char name[64];
  std::snprintf(name, sizeof name, "/tavilo-%016llx.lock", static_cast<unsigned long long>(hash));
  const std::string lock_path = lock_folder + name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      problem_ = "cannot make " + lock_path + ": " + std::strerror(errno);
      return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      held_ = false;
      return;
    }
    struct stat locked;
    struct stat named;
    if (::fstat(fd, &locked) == 0 && ::lstat(lock_path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      handle_ = fd;
      lock_path_ = lock_path;
      return;
    }
    ::close(fd);  // removed by the claim that ended meanwhile
  }
}

// Removed while still locked: whoever opened it meanwhile finds, once it
// has the lock, that the name no longer names it.
FileClaim::~FileClaim() {
  if (handle_ < 0) return;
  ::unlink(lock_path_.c_str());
  ::close(static_cast<int>(handle_));
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsStream(const std::string& path) {
  struct stat info;
  return path == "-" ||
         (::stat(path.c_str(), &info) == 0 &&
          (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode)));
}

bool IsPlainFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsPrivateFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) == 0;
}

std::string WriteNewTemporaryFile(const std::string& name_prefix, const std::string& bytes,
                                  const std::string& extension) {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" +
                     name_prefix + "-XXXXXX" + extension;
  // mkstemps makes the file readable and writable by its owner only.
  FileDescriptor file(::mkstemps(path.data(), static_cast<int>(extension.size())));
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
