#include "ZwilCore/Engine/Walk/FolderScan.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace zwil {

namespace {

using platform::FolderListing;

// Entries read between checks for the end of the walk.
constexpr std::size_t kStopCheck = 64;

FolderListing::Type listingType(platform::FileType type) {
  switch (type) {
    case platform::FileType::regular: return FolderListing::Type::regular;
    case platform::FileType::directory: return FolderListing::Type::directory;
    case platform::FileType::symlink: return FolderListing::Type::symlink;
    case platform::FileType::other: break;
  }
  return FolderListing::Type::other;
}

}  // namespace

bool FolderScan::read(int fd, const std::string& path, const FolderRules& rules, bool statFiles,
                      FolderListing& listing, const std::function<bool()>& stopping) {
  opened = true;
  readError = listing.read(fd);
  const std::vector<FolderListing::Entry>& listed = listing.entries();
  project = !rules.includeProjects() && FolderRules::isProject(fd, listed);
  names.clear();
  entries.clear();
  facts.clear();
  entries.reserve(listed.size());
  std::string child;
  std::size_t done = 0;
  for (const FolderListing::Entry& l : listed) {
    if (stopping && ++done % kStopCheck == 0 && stopping()) return false;
    Entry e{static_cast<uint32_t>(names.size()), static_cast<uint32_t>(l.name.size()), l.type};
    names.append(l.name).push_back('\0');
    if (rules.passesOver(l.name)) {
      entries.push_back(e);
      continue;
    }
    const char* name = names.data() + e.offset;
    if (e.type == FolderListing::Type::unknown ||
        (e.type == FolderListing::Type::regular && statFiles)) {
      platform::FileFacts f;
      if (platform::fileFacts(fd, name, f) == 0) {
        e.hasFacts = true;
        e.factsAt = static_cast<uint32_t>(facts.size());
        if (e.type == FolderListing::Type::unknown) e.type = listingType(f.type);
        if (f.type == platform::FileType::regular &&
            static_cast<int64_t>(f.size) >= rules.minSize())
          e.accessible = rules.readable(fd, name, f);
        facts.push_back(f);
      }
    }
    if (e.type == FolderListing::Type::directory) {
      child.assign(path).append(1, '/').append(l.name);
      e.rule = rules.folder(child, l.name);
      if (e.rule == FolderRules::Folder::enter || e.rule == FolderRules::Folder::unreadable)
        e.accessible = faccessat(fd, name, R_OK | X_OK, 0) == 0;
      // The walk does not go where no path can be opened (see Walker::item).
      e.enters = e.rule == FolderRules::Folder::enter && e.accessible && child.size() < PATH_MAX;
    }
    entries.push_back(e);
  }
  // A folder removed while (or before) it was listed keeps its open descriptor with no links;
  // what it listed is partly gone, and the rest may be. Some file systems report no links for any
  // folder, so its path must also no longer lead to it.
  platform::FileFacts self;
  const int gone = platform::fileFacts(fd, ".", self);
  vanished = gone == ENOENT;
  if (gone == 0 && self.links == 0) {
    platform::FileFacts now;
    const int error = platform::fileFacts(path, now);
    vanished = error == ENOENT || error == ENOTDIR ||
               (error == 0 && (now.inode != self.inode || now.device != self.device));
  }
  return true;
}

}  // namespace zwil
