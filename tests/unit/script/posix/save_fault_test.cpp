// Save failures that need POSIX to provoke: a folder the user cannot write,
// a file-size limit reached half way, and the process killed while saving;
// and a Load of a pipe.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <iostream>
#include <random>
#include <thread>

#include "script/event_file.h"
#include "unit/script/file_commands_fixture.h"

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
  commands.SaveList();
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
  commands.SaveList();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_THAT(host.messages, ElementsAre("Can't save file."));
  EXPECT_EQ(ReadBytes("events.txt"), previous);
  EXPECT_EQ(List().Count(), 100000);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
      << "the half-written file is removed";
}

// The program killed at any moment of a large Save: "events.txt" is always
// the whole old recording or the whole new one, never a mix or a part.
// A pipe named events.txt with no writer would hold the window in Load,
// unable to repaint or close: it is refused as no file, at once.
TEST_F(FileCommandsTest, ALoadOfAPipeIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("events.txt", 0600), 0);
  List().Assign(kExampleList);
  auto load = std::async(std::launch::async, [&] { commands.LoadList(); });
  if (load.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
    ADD_FAILURE() << "Load waits for a writer";
    ::close(::open("events.txt", O_WRONLY | O_NONBLOCK));  // lets it go
  }
  load.wait();
  EXPECT_THAT(host.messages, ElementsAre("File Not Found."));
  EXPECT_THAT(List().Lines(), ElementsAreArray(kExampleList));
}

TEST(SaveKilledTest, EventsFileIsAlwaysTheOldOrTheNewRecording) {
  TempFolder folder;
  EventList old_list;
  EventList new_list;
  for (int i = 0; i < 20000; ++i) old_list.Add("MOVE:" + std::to_string(i) + ":0");
  for (int i = 0; i < 400000; ++i) new_list.Add("MOVE:" + std::to_string(i) + ":1");
  const std::string old_bytes = EncodeEventText(old_list, TextEncoding::Ansi);
  const std::string new_bytes = EncodeEventText(new_list, TextEncoding::Ansi);

  // Kills land anywhere from before the write starts to after it ends.
  const auto start = std::chrono::steady_clock::now();
  SaveEventFile("probe.txt", new_list);
  const auto save_time = std::chrono::steady_clock::now() - start;
  std::filesystem::remove("probe.txt");
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delay(
      0, std::chrono::duration_cast<std::chrono::microseconds>(save_time).count() * 3 / 2);

  int old_seen = 0;
  int new_seen = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    WriteBytes("events.txt", old_bytes);
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const char ready = 1;
      (void)!::write(started[1], &ready, 1);
      try {
        SaveEventFile("events.txt", new_list);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    char ready;
    ASSERT_EQ(::read(started[0], &ready, 1), 1);
    ::close(started[0]);
    ::close(started[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string bytes = ReadBytes("events.txt");
    ASSERT_TRUE(bytes == old_bytes || bytes == new_bytes)
        << "attempt " << attempt << ": " << bytes.size() << " bytes";
    (bytes == old_bytes ? old_seen : new_seen) += 1;
  }
  std::cout << "40 saves killed within "
            << std::chrono::duration_cast<std::chrono::milliseconds>(save_time).count() * 3 / 2
            << " ms of their start: " << old_seen << " left the old file, " << new_seen
            << " the new one; "
            << std::distance(std::filesystem::directory_iterator("."),
                             std::filesystem::directory_iterator()) -
                   1
            << " unfinished new files stay beside it\n";
}

}  // namespace
}  // namespace tavilo
