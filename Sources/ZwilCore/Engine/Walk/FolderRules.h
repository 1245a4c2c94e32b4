#pragma once
// The walk's rules that depend on a name, a path or a file's own facts, never on what was listed
// before it (internal): which folders the walk enters, which are code projects, which files the
// user can read. Built once per walk; const and safe to use from any thread.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FileFacts.h"
#include "Platform/FolderListing.h"
#include "Platform/TrashFolders.h"
#include "ZwilCore/Engine/ScanOptions.h"

namespace platform {
class MountTable;
}

namespace zwil {

class FolderRules {
 public:
  // What the walk does with a folder it meets, by its name and path alone, in the order the
  // rules are tried.
  enum class Folder : uint8_t {
    enter,
    unreadable,  // a name that is not UTF-8: no path below it could be stored faithfully
    package,     // an application-data folder or a package by its extension
    excluded,
    dependency,  // a dependency folder (when projects are skipped), not even opened
  };

  FolderRules(const ScanOptions& options, const platform::MountTable& mounts);

  bool includeHidden() const { return includeHidden_; }
  bool includeProjects() const { return includeProjects_; }
  int64_t minSize() const { return minSize_; }
  // Hidden entries are passed over without a look, unless they are asked for.
  bool passesOver(std::string_view name) const;

  Folder folder(const std::string& path, std::string_view name) const;
  // `path` is an excluded folder or inside one.
  bool excludes(const std::string& path) const;

  // The folder whose listing this is holds a project marker. A marker that is a symbolic link
  // counts only when it leads somewhere, asked of `fd`, the open folder itself.
  static bool isProject(int fd, const std::vector<platform::FolderListing::Entry>& entries);
  // The same, asked by path only, for a folder that could not be listed.
  static bool isProjectByName(int parentFd, const std::string& name);

  // access(R_OK) for every file would double the system calls of the walk. The owner's read
  // bit decides for the owner (ACLs keep it in step with the owner entry), so only other cases
  // ask the kernel, and so does every file on a file system that checks access itself.
  bool readable(int dirFd, const char* name, const platform::FileFacts& facts) const;

  const platform::MountTable& mounts() const { return mounts_; }

 private:
  const platform::MountTable& mounts_;
  const platform::TrashFolders trashes_;
  std::vector<std::string> excluded_;
  std::vector<std::string> appData_;
  int64_t minSize_;
  bool includeHidden_;
  bool includeProjects_;
  uid_t realUid_;
};

}  // namespace zwil
