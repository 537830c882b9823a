#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavilo {

// Reads the whole file, opened for reading only while letting other processes
// read but not write it; "-" is the standard input, and a pipe or a device
// is read as a stream to its end. Throws TaviloError on any failure.
std::string ReadWholeFile(const std::string& path);
// Reads the file as ReadWholeFile does, handing on its bytes a piece at a
// time, so a file of any size takes bounded memory. `give_up`, when given,
// is asked after each piece and when a signal interrupts a wait for bytes:
// true ends the reading there, as at the end of the file.
void ReadFileInPieces(const std::string& path, const std::function<void(std::string_view)>& each,
                      const std::function<bool()>& give_up = {});
// Whether `path` can be read only once, as it comes: the standard input
// ("-"), a pipe, a device.
bool IsStream(const std::string& path);

// Replaces the file with `bytes` in one atomic step: the bytes go to a new
// file in the same folder, reach the disk, and only then take the old file's
// place. On any failure the new file is removed, the old one is left as it
// was, and TaviloError is thrown. With `owner_only` the new file is readable
// and writable by its owner only, where the system can say so; otherwise a
// file replaced keeps its mode and a new one gets the mode a new file
// gets. A symbolic link is written through (its target replaced, the link
// kept); a device or a pipe is written straight, never replaced.
void ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                           bool owner_only = false);

// Checks, before anything is written, that ReplaceFileAtomically could put a
// file at `path`: a new file can be made in its folder, and `path` is no
// folder. Throws TaviloError with the reason otherwise; changes nothing.
void CheckCanReplace(const std::string& path);

// A claim on a path while a program writes to it over time (a recording):
// made when constructed, given up when destroyed or when the program ends
// however it ends. Another process's claim on the same file (by any name)
// makes Held() false. Claims are kept where only the user can write, so no
// one else can make one first; where there is no such place, Held() is
// true and Problem() says why the claim could not be made.
// The folder of the user's own running state (claims, running playbacks):
// $XDG_RUNTIME_DIR, else a folder of the user's alone in the temporary
// folder (on Windows, the temporary folder). Empty, with `problem` set, when
// there is none that only the user can write.
std::string UserRuntimeFolder(std::string& problem);

class FileClaim {
 public:
  explicit FileClaim(const std::string& path);
  ~FileClaim();
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;
  bool Held() const { return held_; }
  const std::string& Problem() const { return problem_; }

 private:
  intptr_t handle_ = -1;
  bool held_ = false;
  std::string lock_path_;  // removed when the claim is given up
  std::string problem_;
};

// Whether the two paths name one file (a link, another spelling); false
// when either is not there.
bool SameFile(const std::string& a, const std::string& b);

// Whether `path` names a plain file (through links), asked without opening
// it: opening a pipe would wait for its writer.
bool IsPlainFile(const std::string& path);

// Whether only its owner may read the file, where the system can say so.
bool IsPrivateFile(const std::string& path);

// Writes `bytes` to a new file, readable by its owner only where the system
// can say so, in the system's temporary folder; the name starts with
// `name_prefix` and ends in `extension`. Returns its path; throws
// TaviloError.
std::string WriteNewTemporaryFile(const std::string& name_prefix, const std::string& bytes,
                                  const std::string& extension = ".txt");

}  // namespace tavilo
