/*
 * Gives one test a throwaway home: the folder tree is created first, then the environment
 * variables are pointed into it. At the end the destructor deletes the tree, or keeps it when the
 * running test has failed. The variables belong to a member, so they stay set until the
 * destructor's body is done. The free functions below handle files as raw bytes.
 */
#include "support/TempHome.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

namespace testing_support {

namespace fs = std::filesystem;

TempHome::TempHome() {
  std::string pattern = (fs::temp_directory_path() / "zwiltest-XXXXXX").string();
  // mkdtemp replaces the X's inside `pattern` itself, so from here on it holds the real folder
  // name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = fs::canonical(pattern);
  fs::create_directories(root_ / "home");
  fs::create_directories(work());
  const std::pair<const char*, fs::path> variables[] = {
      {"HOME", root_ / "home"},
      {"XDG_DATA_HOME", root_ / "home/.local/share"},
      {"XDG_CONFIG_HOME", root_ / "home/.config"},
      {"XDG_STATE_HOME", root_ / "home/.local/state"},
      {"XDG_CACHE_HOME", root_ / "home/.cache"},
      {"ZWILBRUMO_HOME", root_ / "data"},
  };
  for (const auto& [name, value] : variables) variables_.emplace_back(name, value.c_str());
}

TempHome::~TempHome() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info && info->result() && info->result()->Failed()) {
    std::cerr << "kept test folder " << root_ << "\n";
    return;
  }
  std::error_code ec;
  // Restore write access a test may have taken away, so the folder can go.
  for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Access is added before increment() descends, so a locked folder can still be entered. Links
    // are left out because permissions() would follow them, perhaps out of the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root_, ec);
}

void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

unsigned modeOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

}  // namespace testing_support
