/*
 * Checks the whole-file and descriptor-level reads and writes, which report 0 or an errno value.
 * Named paths cover what may be opened at all, a pipe covers reading to the end and a lost reader,
 * and a large file covers the byte limit. The reads append to the caller's string, and the limit
 * includes what that string already held.
 */
#include "Platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Descriptor.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using testing_support::TempHome;
using testing_support::writeFile;

TEST(FileIO, ReadsOnlyRegularFilesAndNeverWaits) {
  TempHome home;
  const fs::path plain = home.work() / "plain";
  writeFile(plain, "text");
  fs::create_directories(home.work() / "folder");
  ASSERT_EQ(::mkfifo((home.work() / "fifo").c_str(), 0600), 0);  // no writer: a blocking open waits
  fs::create_symlink("plain", home.work() / "link");

  struct Case {
    const char* name;
    int error;
    const char* content;
  } cases[] = {
      {"plain", 0, "text"},   {"link", 0, "text"},  {"missing", ENOENT, ""},
      {"folder", EISDIR, ""}, {"fifo", EINVAL, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(platform::readFile((home.work() / c.name).string(), out), c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(out, c.content) << c.name;
    }
    // The optional-returning variant must succeed for the same paths, though it gives no reason
    // when it fails.
    EXPECT_EQ(platform::readWholeFile((home.work() / c.name).string()).has_value(), c.error == 0)
        << c.name;
  }
}

TEST(FileIO, WritesAndReadsWholeThroughAPipe) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  platform::Descriptor reader(ends[0]), writer(ends[1]);
  const std::string data(48 * 1024, 'z');  // less than a pipe holds, so one thread suffices
  EXPECT_EQ(platform::writeAll(writer.get(), data), 0);
  // Closing the write end is what gives the reader its end of file; with it open, readAll would
  // wait forever.
  writer.reset();
  // Text already in the string shows that the read appends and does not overwrite.
  std::string out = "head:";
  EXPECT_EQ(platform::readAll(reader.get(), out), 0);
  EXPECT_EQ(out, "head:" + data);

  // A write to a pipe whose reader is gone names the reason instead of ending the process.
  ASSERT_EQ(::pipe(ends), 0);
  platform::Descriptor gone(ends[0]), orphan(ends[1]);
  gone.reset();
  ::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(platform::writeAll(orphan.get(), "x"), EPIPE);
  // No open descriptor has the number -1, so the read fails at once with EBADF.
  EXPECT_EQ(platform::readAll(-1, out), EBADF);
}

TEST(FileIO, BoundedReadCountsWhatOutAlreadyHolds) {
  TempHome home;
  const fs::path file = home.work() / "big";
  const std::string data(100 * 1024, 'q');  // more than one read's buffer
  writeFile(file, data);
  // The limit applies to the final string: \"ab\" plus 102400 bytes needs 102402, so 102401 fails
  // with EFBIG. A file that fits the limit exactly is accepted.
  struct Case {
    const char* head;
    std::size_t maxBytes;
    int error;
  } cases[] = {
      {"", data.size(), 0},
      {"", data.size() - 1, EFBIG},
      {"ab", data.size() + 2, 0},
      {"ab", data.size() + 1, EFBIG},
      {"", 0, EFBIG},
  };
  for (const Case& c : cases) {
    platform::Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.open());
    std::string out = c.head;
    EXPECT_EQ(platform::readAll(fd.get(), out, c.maxBytes), c.error) << c.head << " " << c.maxBytes;
    if (c.error == 0) {
      EXPECT_EQ(out, c.head + data);
    }
    // Checked after failures too: a read that hits the limit must not have grown the string beyond
    // it.
    EXPECT_LE(out.size(), c.maxBytes);
  }
}
