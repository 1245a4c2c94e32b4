#pragma once
// A real temporary folder that also serves as the user's home for one test: HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_STATE_HOME and ZWILBRUMO_HOME point inside it while the object lives.
// The folder is removed afterwards unless the test failed (then its path is printed).

#include <filesystem>
#include <list>
#include <string>

#include "support/ScopedEnv.h"

namespace testing_support {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // A folder outside the fake home, for trees to scan.
  std::filesystem::path work() const { return root_ / "work"; }

 private:
  std::filesystem::path root_;
  std::list<ScopedEnv> variables_;
};

// Writes `content` to `path`, creating parent folders.
void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);
// The permission bits of `path` itself (a link is not followed), or 0 when nothing is there.
unsigned modeOf(const std::filesystem::path& path);

}  // namespace testing_support
