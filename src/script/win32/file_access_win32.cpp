#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "base/tavilo_error.h"
#include "base/win32/wide_text.h"
#include "script/file_access.h"

namespace tavilo {
namespace {

// The common errors in the project's words, the others in the system's;
// the number stays after them, for support.
std::string ErrorText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "not found";
    case ERROR_ACCESS_DENIED:
      return "access denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program";
    case ERROR_DIRECTORY:
      return "it is a folder";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "the disk is full";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words(text != nullptr ? text : L"", length);
  if (text != nullptr) ::LocalFree(text);
  while (!words.empty() && (std::iswspace(words.back()) || words.back() == L'.')) {
    words.pop_back();
  }
  return words.empty() ? "a system error" : Narrow(words);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  const DWORD error = ::GetLastError();
  throw TaviloError(what + " " + path + ": " + ErrorText(error) + " (error " +
                    std::to_string(error) + ")");
}

// Writes all of `bytes`, then flushes them to the disk.
void WriteAll(HANDLE file, const std::string& bytes, const std::string& path) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
    DWORD put = 0;
    if (!::WriteFile(file, bytes.data() + done, chunk, &put, nullptr) || put == 0) {
      Fail("Cannot write", path);
    }
    done += put;
  }
  if (!::FlushFileBuffers(file)) Fail("Cannot flush", path);
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != FALSE;
  }

 private:
  HANDLE handle_;
};

}  // namespace

// Opened for reading only, sharing it every way: an editor may hold the
// recording open for writing. "-" reads the standard input to its end.
void ReadFileInPieces(const std::string& path, const std::function<void(std::string_view)>& each,
                      const std::function<bool()>& give_up) {
  const bool standard_input = path == "-";
  HANDLE input = INVALID_HANDLE_VALUE;
  if (standard_input) {
    ::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(STD_INPUT_HANDLE),
                      ::GetCurrentProcess(), &input, 0, FALSE, DUPLICATE_SAME_ACCESS);
  } else {
    input = ::CreateFileW(Widen(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  FileHandle file(input);
  if (file.get() == INVALID_HANDLE_VALUE || file.get() == nullptr) Fail("Cannot open", path);
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      if (::GetLastError() == ERROR_BROKEN_PIPE) break;  // a pipe's end
      Fail("Cannot read", path);
    }
    if (got == 0) break;
    each(std::string_view(buffer, got));
    if (give_up && give_up()) break;
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path != "-" && ::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) {
    bytes.reserve(static_cast<size_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow));
  }
  ReadFileInPieces(path, [&bytes](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

// The file keeps the folder's permissions, owner-only or not.
void ReplaceFileAtomically(const std::string& path, const std::string& bytes, bool) {
  const std::wstring target = Widen(path);
  // A device (NUL, CON) takes the bytes as they are; it is never replaced.
  {
    FileHandle device(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (device.get() != INVALID_HANDLE_VALUE && ::GetFileType(device.get()) != FILE_TYPE_DISK) {
      for (size_t done = 0; done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 24));
        DWORD put = 0;
        if (!::WriteFile(device.get(), bytes.data() + done, chunk, &put, nullptr) || put == 0) {
          Fail("Cannot write", path);
        }
        done += put;
      }
      return;
    }
  }
  // The file replaced keeps its attributes (archive, not indexed, ...).
  const DWORD old_attributes = ::GetFileAttributesW(target.c_str());
  std::wstring temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(attempt) + L".tmp";
    handle = ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  FileHandle file(handle);
  if (file.get() == INVALID_HANDLE_VALUE) Fail("Cannot create a file beside", path);
  bool replaced = false;
  try {
    WriteAll(file.get(), bytes, path);
    if (!file.Close()) Fail("Cannot close", path);
    if (!::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      Fail("Cannot replace", path);
    }
    replaced = true;
    if (old_attributes != INVALID_FILE_ATTRIBUTES && old_attributes != FILE_ATTRIBUTE_NORMAL) {
      ::SetFileAttributesW(target.c_str(), old_attributes);
    }
  } catch (...) {
    if (!replaced) {
      file.Close();  // an open file cannot be deleted
      ::DeleteFileW(temp.c_str());
    }
    throw;
  }
}

void CheckCanReplace(const std::string& path) {
  const std::wstring target = Widen(path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::SetLastError(ERROR_DIRECTORY);
    Fail("Cannot replace", path);
  }
  // Windows refuses to replace these only at the end, after the whole
  // session: said at once instead.
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_READONLY)
      throw TaviloError(path + " is read-only", ErrorKind::File);
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
      throw TaviloError(path + " is a hidden or system file", ErrorKind::File);
    }
    FileHandle open(::CreateFileW(target.c_str(), GENERIC_READ | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (open.get() == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) {
      throw TaviloError(path + " is open in another program", ErrorKind::File);
    }
  }
  const std::wstring temp = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L".check";
  FileHandle file(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) Fail("Cannot create a file beside", path);
}

bool SameFile(const std::string& a, const std::string& b) {
  const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    FileHandle file(::CreateFileW(Widen(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.get() != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file.get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return identity(a, first) && identity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// The claim is a named mutex of the session, named after the file's full
// path in lower case (Windows' names ignore case).
FileClaim::FileClaim(const std::string& path) {
  wchar_t full[MAX_PATH * 4];
  const DWORD length = ::GetFullPathNameW(Widen(path).c_str(), MAX_PATH * 4, full, nullptr);
  std::wstring name =
      length > 0 && length < MAX_PATH * 4 ? std::wstring(full, length) : Widen(path);
  // A file that is there may also go by its 8.3 short name: both spellings
  // meet at its long one.
  wchar_t long_name[MAX_PATH * 4];
  const DWORD long_length = ::GetLongPathNameW(name.c_str(), long_name, MAX_PATH * 4);
  if (long_length > 0 && long_length < MAX_PATH * 4) name.assign(long_name, long_length);
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const wchar_t c : name)
    hash = (hash ^ static_cast<uint64_t>(::towlower(c))) * 1099511628211ull;
  std::wstring mutex_name = L"Local\\tavilo-";
  for (int shift = 60; shift >= 0; shift -= 4)
    mutex_name += L"0123456789abcdef"[(hash >> shift) & 15];
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutex_name.c_str());
  held_ = mutex == nullptr || ::GetLastError() != ERROR_ALREADY_EXISTS;
  handle_ = reinterpret_cast<intptr_t>(mutex);
}

FileClaim::~FileClaim() {
  if (handle_ != 0 && handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool IsStream(const std::string& path) {
  return path == "-";
}

bool IsPlainFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The temporary folder is the user's own on Windows.
std::string UserRuntimeFolder(std::string& problem) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) {
    problem = "cannot find the temporary folder";
    return {};
  }
  std::string path = Narrow(std::wstring(folder, length));
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

// A file keeps its folder's permissions on Windows.
bool IsPrivateFile(const std::string&) {
  return false;
}

// The file keeps the permissions of the temporary folder, which is the
// user's own.
std::string WriteNewTemporaryFile(const std::string& name_prefix, const std::string& bytes,
                                  const std::string& extension) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) Fail("Cannot find the temporary folder for", name_prefix);
  std::wstring path;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    path = std::wstring(folder, length) + Widen(name_prefix) + L"-" +
           std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) +
           Widen(extension);
    handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  FileHandle file(handle);
  const std::string narrow_path = Narrow(path);
  if (file.get() == INVALID_HANDLE_VALUE) Fail("Cannot create", narrow_path);
  WriteAll(file.get(), bytes, narrow_path);
  if (!file.Close()) Fail("Cannot close", narrow_path);
  return narrow_path;
}

}  // namespace tavilo
