// Facts about processes, and the detached start of a program, on real processes.

#include "Platform/Process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/DetachedLaunch.h"
#include "support/AsUser.h"
#include "support/NamedProcess.h"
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
  EXPECT_TRUE(platform::userProcessRuns(::getpid(), "platform_tests"));
  EXPECT_FALSE(platform::userProcessRuns(::getpid(), "ZwilNoSuchProg"));
  // No process, or none that could be one.
  EXPECT_FALSE(platform::userProcessRuns(0, "platform_tests"));
  EXPECT_FALSE(platform::userProcessRuns(-1, "platform_tests"));
  EXPECT_FALSE(platform::userProcessRuns(1L << 40, "platform_tests"));
}

TEST(Process, AProgramRunsOnlyAsALiveProcessOfTheUser) {
  struct Case {
    const char* name;
    std::function<void(NamedProcess&)> then;  // what happens to the process before the look
    bool runs;
  };
  const Case cases[] = {
      {"alive", [](NamedProcess&) {}, true},
      {"ended, not reaped (a zombie)", [](NamedProcess& p) { p.kill(); }, false},
      {"ended and reaped", [](NamedProcess& p) { p.end(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NamedProcess process("ZwilBrumoApp");
    ASSERT_GT(process.pid(), 0);
    c.then(process);
    EXPECT_EQ(platform::userProcessRuns(process.pid(), "ZwilBrumoApp"), c.runs);
    if (c.runs) {
      EXPECT_FALSE(platform::userProcessRuns(process.pid(), "ZwilBrumo"));
    }
  }
  // The name as the kernel keeps it: cut to 15 bytes.
  NamedProcess longer("ZwilBrumoAppLongName");
  EXPECT_TRUE(platform::userProcessRuns(longer.pid(), "ZwilBrumoAppLongName"));
}

TEST(Process, AnotherUsersProcessIsNotOurs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can start a process of another user";
  // It gives up root (so it may not be dumpable, and its /proc folder may stay root's).
  NamedProcess other("ZwilBrumoApp", unprivilegedUid());
  ASSERT_GT(other.pid(), 0);
  EXPECT_FALSE(platform::userProcessRuns(other.pid(), "ZwilBrumoApp"));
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
