/*
 * Gives a test a private current directory, so relative names such as "task.txt" land there, plus
 * helpers that write and read files byte for byte.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace tavilo {

// A fresh folder that becomes the current directory for the test's life.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    do {
      // create_directory returns false when the name exists, and the loop then draws another.
      path_ = std::filesystem::temp_directory_path() /
              ("tavilo-test-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    // Steps out before the folder is deleted.
    std::filesystem::current_path(previous_);
    // The error_code overloads keep cleanup failures from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace tavilo
