// Save failures that need POSIX to provoke: a folder the user cannot write
// and a file-size limit reached half way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "unit/file_commands_fixture.h"

namespace tavilo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace fs = std::filesystem;

const std::vector<std::string> kExampleList = {"MOVE:100:200", "PAUSE:0", "LCLICK:100:200"};

TEST_F(FileCommandsTest, SaveIntoAFolderItCannotWriteFails) {
  // root may write anywhere it has permission bits for, so it tries /proc.
  fs::path unwritable = folder.Path() / "locked";
  if (::geteuid() == 0) {
    unwritable = "/proc";
  } else {
    fs::create_directory(unwritable);
    fs::permissions(unwritable, fs::perms::owner_read | fs::perms::owner_exec);
  }
  fs::current_path(unwritable);
  List().Assign(kExampleList);
  commands.btnSaveClick();
  fs::current_path(folder.Path());
  EXPECT_THAT(host.messages, ElementsAre("Can't save file."));
  EXPECT_THAT(List().Lines(), ElementsAreArray(kExampleList));
}

// A save that runs out of room half way leaves the previous recording whole.
TEST_F(FileCommandsTest, FailedWriteKeepsThePreviousFileIntact) {
  const std::string previous = "MOVE:9:9\r\nPAUSE:0\r\n";
  WriteBytes("events.txt", previous);
  for (int i = 0; i < 100000; ++i) List().Add("MOVE:" + std::to_string(i) + ":1");

  struct rlimit old_limit;
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  commands.btnSaveClick();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_THAT(host.messages, ElementsAre("Can't save file."));
  EXPECT_EQ(ReadBytes("events.txt"), previous);
  EXPECT_EQ(List().Count(), 100000);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
      << "the half-written file is removed";
}

}  // namespace
}  // namespace tavilo
