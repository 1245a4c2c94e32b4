#include "Platform/LoadableModule.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Process.h"
#include "ZwilMeta/MetaModule.h"
#include "support/Subprocess.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;
using testing_support::runProcess;

namespace {

const fs::path kBuild = ZWIL_BINARY_DIR;

bool isElf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  return in.read(magic, 4) && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' &&
         magic[3] == 'F';
}

// The entries of the file's run path (DT_RUNPATH, and DT_RPATH) as readelf lists them, each
// "[a:b:]" split at its colons; empty entries stay.
std::vector<std::string> runPathEntries(const fs::path& file) {
  const testing_support::ProcessResult r = runProcess({"readelf", "-d", file.string()});
  EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
  std::vector<std::string> entries;
  std::size_t at = 0;
  while ((at = r.out.find("path: [", at)) != std::string::npos) {
    at += 7;
    const std::size_t end = r.out.find(']', at);
    const std::string list = r.out.substr(at, end - at);
    std::size_t from = 0;
    for (;;) {
      const std::size_t colon = list.find(':', from);
      entries.push_back(list.substr(from, colon == std::string::npos ? colon : colon - from));
      if (colon == std::string::npos) break;
      from = colon + 1;
    }
    at = end;
  }
  return entries;
}

}  // namespace

// The dynamic linker reads an empty run path entry, or a relative one, against the working folder,
// where anything downloaded may lie: no program or module of the build has one.
TEST(LoadableModule, NoBuiltProgramHasARunPathIntoTheWorkingFolder) {
  std::vector<fs::path> files;
  for (const fs::path& folder :
       {kBuild, kBuild / "tests", kBuild / "tests/bridge-bin", kBuild / "bench"}) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.is_regular_file() && isElf(entry.path())) files.push_back(entry.path());
  }
  bool sawModule = false;
  for (const fs::path& file : files) {
    sawModule |= file.filename() == "libzwilmeta.so";
    for (const std::string& entry : runPathEntries(file)) {
      EXPECT_FALSE(entry.empty()) << file << " has an empty run path entry";
      EXPECT_TRUE(entry.starts_with("/") || entry.starts_with("$ORIGIN"))
          << file << " has the relative run path entry " << entry;
    }
  }
  EXPECT_TRUE(sawModule) << "the metadata module is built before the platform layer";
}

// Modules come from the program's own folder, or from the build folder for a program inside it
// (this test is one), by full path: a module of the same name in the working folder is never
// loaded, whatever the run path or LD_LIBRARY_PATH might have said.
TEST(LoadableModule, OnlyTheProgramsOwnFoldersAreLookedIn) {
  const std::optional<std::string> program = platform::executablePath();
  ASSERT_TRUE(program);
  const std::string own = fs::path(*program).parent_path().string();
  std::vector<std::string> expected{own};
  if (own != fs::canonical(kBuild).string()) expected.push_back(fs::canonical(kBuild).string());
  EXPECT_EQ(platform::moduleFolders(), expected);

  testing_support::TempHome home;
  fs::create_directories(home.work());
  // A real module under a name the build never writes, where only the working folder has it.
  fs::copy_file(kBuild / "libzwilmeta.so", home.work() / "libzwilprobe.so");
  const fs::path before = fs::current_path();
  fs::current_path(home.work());
  const platform::ModuleEntry found = platform::openModule("libzwilprobe.so", kZwilMetaEntry);
  fs::current_path(before);
  EXPECT_FALSE(found.opened);
  EXPECT_EQ(found.reason,
            own + "/libzwilprobe.so: cannot open shared object file: No such file or directory");

  const platform::ModuleEntry real = platform::openModule("libzwilmeta.so", kZwilMetaEntry);
  EXPECT_TRUE(real.opened) << real.reason;
  EXPECT_NE(real.address, nullptr);
}
