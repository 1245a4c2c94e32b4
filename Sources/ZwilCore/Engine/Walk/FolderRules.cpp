/*
 * Decides what the walk does with a folder, whether a folder is a code project and whether the
 * user can read a file. The constructor prepares the excluded and application-data paths once;
 * afterwards folder() compares each path and name with them and with the fixed tables, and the
 * first rule that matches wins. The project checks are static and use only a listing or lookups by
 * name, while readable() turns to the kernel only when the file's facts do not settle the answer.
 */
#include "ZwilCore/Engine/Walk/FolderRules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Platform/MountTable.h"
#include "Platform/Unicode.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/Walk/FileKinds.h"
#include "ZwilCore/Engine/Walk/Scanner.h"

namespace zwil {

namespace {

using platform::FolderListing;

// Compared with the result of lowerExtension, so entries must be lower case and without the dot.
constexpr std::string_view kPackageExts[] = {
    "app",       "photoslibrary", "bundle",    "framework",     "plugin",    "kext",
    "xcarchive", "musiclibrary",  "tvlibrary", "imovielibrary", "fcpbundle", "logicx",
    "pkg",       "mpkg",          "aplibrary", "lrlibrary",     "lrdata",    "sparsebundle",
    "xcodeproj", "xcworkspace",   "playground"};

// Whole names, matched with their case: "Pods" is skipped, "pods" is entered.
constexpr std::string_view kDevFolderNames[] = {
    "node_modules", "Pods",        "Carthage",  "DerivedData",   ".build",           "venv",
    ".venv",        "__pycache__", ".gradle",   "site-packages", "bower_components", ".next",
    ".nuxt",        ".tox",        ".terraform"};

// Tried in this order; ".xcodeproj" is matched as a name ending.
constexpr std::string_view kProjectMarkers[] = {".git",          "Cargo.toml",     "go.mod",
                                                "Package.swift", "pyproject.toml", "pom.xml",
                                                "build.gradle",  "Gemfile",        "composer.json"};
constexpr std::string_view kXcodeProject = ".xcodeproj";

bool contains(const auto& table, std::string_view name) {
  return std::find(std::begin(table), std::end(table), name) != std::end(table);
}

bool endsWith(std::string_view text, std::string_view suffix) {
  // The size test must come first: for a shorter text the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// Keeps a reference to `mounts`, which must outlive this object. A minimum size of 0 or less
// becomes 1, so empty files always fall below it.
FolderRules::FolderRules(const ScanOptions& options, const platform::MountTable& mounts)
    : mounts_(mounts),
      trashes_(mounts),
      minSize_(std::max<int64_t>(options.minSize, 1)),
      includeHidden_(options.includeHidden),
      includeProjects_(options.includeProjects),
      realUid_(getuid()) {
  for (const std::string& e : options.exclude) excluded_.push_back(Scanner::canonical(e));
  appData_ = platform::appDataFolders(Scanner::canonical(platform::homeFolder()));
}

bool FolderRules::passesOver(std::string_view name) const {
  return !includeHidden_ && Scanner::isHiddenName(name);
}

// The order matters where rules overlap: an excluded "Foo.app" is reported as excluded, not as a
// package, but an application-data or Trash folder is a package even when excluded.
FolderRules::Folder FolderRules::folder(const std::string& path, std::string_view name) const {
  if (!platform::isValidUtf8(name)) return Folder::unreadable;
  for (const std::string& a : appData_)
    if (Scanner::samePath(path, a)) return Folder::package;
  // What lies in the Trash is no copy to clean: moved again, it would lose its .trashinfo.
  if (trashes_.isTrash(path)) return Folder::package;
  for (const std::string& e : excluded_)
    if (Scanner::isAtOrUnder(path, e)) return Folder::excluded;
  if (contains(kPackageExts, lowerExtension(name))) return Folder::package;
  if (!includeProjects_ && contains(kDevFolderNames, name)) return Folder::dependency;
  return Folder::enter;
}

bool FolderRules::excludes(const std::string& path) const {
  return std::any_of(excluded_.begin(), excluded_.end(),
                     [&](const std::string& e) { return Scanner::isAtOrUnder(path, e); });
}

// Any entry type but a symbolic link counts at once, so ".git" may be a folder or a plain file.
bool FolderRules::isProject(int fd, const std::vector<FolderListing::Entry>& entries) {
  for (std::string_view marker : kProjectMarkers) {
    for (const auto& e : entries) {
      if (e.name != marker) continue;
      if (e.type != FolderListing::Type::symlink) return true;
      platform::FileFacts facts;
      if (platform::fileFacts(fd, std::string(marker).c_str(), facts, true) == 0) return true;
    }
  }
  // Judged by the name alone: unlike the markers above, a link called "App.xcodeproj" counts even
  // when it leads nowhere.
  for (const auto& e : entries)
    if (endsWith(e.name, kXcodeProject)) return true;
  return false;
}

bool FolderRules::isProjectByName(int parentFd, const std::string& name) {
  if (parentFd < 0) return false;
  for (std::string_view marker : kProjectMarkers) {
    // One lookup per marker, such as "name/go.mod", relative to the parent; this can succeed where
    // the folder may be searched but not listed.
    std::string probe = name + "/" + std::string(marker);
    platform::FileFacts facts;
    if (platform::fileFacts(parentFd, probe.c_str(), facts, true) == 0) return true;
  }
  return false;  // an unlistable folder shows no .xcodeproj
}

// An owned file of mode 0400 is settled without a system call; one of mode 0040 goes to the
// kernel.
bool FolderRules::readable(int dirFd, const char* name, const platform::FileFacts& facts) const {
  if (facts.uid == realUid_ && (facts.mode & S_IRUSR) &&
      !mounts_.decidesAccessItself(facts.deviceMajor, facts.deviceMinor))
    return true;
  // With flags 0 faccessat checks the real user, the same one realUid_ holds, so both paths answer
  // for the same person. Any failure counts as not readable.
  return faccessat(dirFd, name, R_OK, 0) == 0;
}

}  // namespace zwil
