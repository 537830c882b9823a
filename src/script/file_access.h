#pragma once

#include <string>

namespace tavilo {

// Reads the whole file, opened for reading only while letting other processes
// read but not write it. Throws TaviloError on any failure.
std::string ReadWholeFile(const std::string& path);

// Replaces the file with `bytes` in one atomic step: the bytes go to a new
// file in the same folder, reach the disk, and only then take the old file's
// place. On any failure the new file is removed, the old one is left as it
// was, and TaviloError is thrown. With `owner_only` the new file is readable
// and writable by its owner only, where the system can say so; otherwise it
// gets the mode a new file would get.
void ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                           bool owner_only = false);

// Checks, before anything is written, that ReplaceFileAtomically could put a
// file at `path`: a new file can be made in its folder, and `path` is no
// folder. Throws TaviloError with the reason otherwise; changes nothing.
void CheckCanReplace(const std::string& path);

// Writes `bytes` to a new file, readable by its owner only where the system
// can say so, in the system's temporary folder; the name starts with
// `name_prefix` and ends in ".txt". Returns its path; throws TaviloError.
std::string WriteNewTemporaryFile(const std::string& name_prefix, const std::string& bytes);

}  // namespace tavilo
