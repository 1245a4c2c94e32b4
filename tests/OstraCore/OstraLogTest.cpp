/*
 * Checks where the log file lives, what its lines look like, and that a failed write goes
 * unnoticed by the caller. The tests redirect paths through TempHome and XDG_STATE_HOME.
 */
#include "OstraCore/OstraLog.h"

#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "support/AsUser.h"
#include "support/TempHome.h"

namespace ostra {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempHome;

TEST(OstraLog, FileLocation) {
  TempHome home;
  EXPECT_EQ(OstraLog::fileURL("app.velmora.zwilbrumo"),
            home.root() / "home/.local/state/app.velmora.zwilbrumo/app.log");
  // A relative XDG_STATE_HOME is ignored, as the XDG rules ask.
  setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_EQ(OstraLog::fileURL("app.velmora.zwilbrumo"),
            home.root() / "home/.local/state/app.velmora.zwilbrumo/app.log");
  setenv("XDG_STATE_HOME", (home.root() / "state").c_str(), 1);
  EXPECT_EQ(OstraLog::fileURL("x"), home.root() / "state/x/app.log");
  // Asking for the path must not create any folders.
  EXPECT_FALSE(fs::exists(home.root() / "state"));
}

TEST(OstraLog, WritesAndAppendsLines) {
  TempHome home;
  OstraLog::write("first", "app.velmora.zwilbrumo");
  OstraLog::write("second, with ünïcode", "app.velmora.zwilbrumo");
  const std::string log = readFile(OstraLog::fileURL("app.velmora.zwilbrumo"));
  // regex_match has to cover the whole file, so an overwritten first line or any extra output
  // fails. The times are in UTC, marked by Z.
  const std::regex expected(
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ first\n"
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ second, with ünïcode\n");
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST(OstraLog, UnwritableLocationLosesTheLineSilently) {
  TempHome home;
  const fs::path state = home.root() / "locked";
  fs::create_directories(state);
  ::chmod(state.c_str(), 0500);
  testing_support::handOver(home.root().string());
  // Root ignores permission bits, so the write must run as an ordinary user for mode 0500 to block
  // it.
  const std::string failure = testing_support::runAsUnprivileged([&] {
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    OstraLog::write("lost", "app");
    // The result is a failure message; an empty string means success.
    return fs::exists(state / "app") ? std::string("the folder was created") : std::string();
  });
  EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace ostra
