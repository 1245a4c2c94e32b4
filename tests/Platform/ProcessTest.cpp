// Facts about processes, and the detached start of a program, on real processes.

#include "Platform/Process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/DetachedLaunch.h"
#include "support/TempHome.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Waits (up to 20 s) for a file the started program writes last.
bool waitFor(const fs::path& path) {
  for (int i = 0; i < 2000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(path);
}

TEST(Process, NameAndRunningPrograms) {
  EXPECT_EQ(platform::processName(), "platform_tests");
  EXPECT_TRUE(platform::userRunsProgram("platform_tests"));
  EXPECT_FALSE(platform::userRunsProgram("ZwilNoSuchProg"));
}

TEST(DetachedLaunch, RunsInItsOwnSessionWithNothingInherited) {
  TempHome home;
  const fs::path report = home.work() / "report";
  // A descriptor the launcher must not pass on.
  int keep[2];
  ASSERT_EQ(::pipe(keep), 0);
  const std::string script =
      "echo sid=$(cut -d' ' -f6 /proc/$$/stat) pid=$$ > '" + report.string() + ".tmp'; "
      "echo var=$ZWIL_LAUNCH_VAR >> '" + report.string() + ".tmp'; "
      "ls /proc/$$/fd | tr '\\n' ' ' >> '" + report.string() + ".tmp'; "
      "readlink /proc/$$/fd/0 >> '" + report.string() + ".tmp'; "
      "mv '" + report.string() + ".tmp' '" + report.string() + "'";
  EXPECT_EQ(platform::launchDetached("/bin/sh", {"sh", "-c", script}, {{"ZWIL_LAUNCH_VAR", "set"}}), 0);
  ::close(keep[0]);
  ::close(keep[1]);
  ASSERT_TRUE(waitFor(report));
  const std::string text = readFile(report);
  const auto sid = text.substr(text.find("sid=") + 4, text.find(' ') - 4);
  EXPECT_NE(sid, std::to_string(::getsid(0))) << text;  // a session of its own
  EXPECT_NE(text.find("var=set"), std::string::npos) << text;
  EXPECT_NE(text.find("\n0 1 2 /dev/null"), std::string::npos) << text;  // not the pipe
}

TEST(DetachedLaunch, ReportsAProgramThatCannotRun) {
  TempHome home;
  const fs::path notExecutable = home.work() / "plain";
  writeFile(notExecutable, "#!/bin/sh\n");
  ::chmod(notExecutable.c_str(), 0644);
  struct Case {
    std::string path;
    int error;
  };
  for (const Case& c : {Case{(home.work() / "missing").string(), ENOENT}, Case{notExecutable.string(), EACCES}}) {
    SCOPED_TRACE(c.path);
    // Root may run anything with an execute bit only; this file has none.
    EXPECT_EQ(platform::launchDetached(c.path, {c.path}), c.error);
  }
}

}  // namespace
