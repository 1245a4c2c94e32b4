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

static_assert(sizeof(FolderScan::Facts) <= 72);

FolderScan::Facts kept(const platform::FileFacts& f) {
  FolderScan::Facts out;
  out.size = f.size;
  out.inode = f.inode;
  out.device = f.device;
  out.created = f.createdMillis ? dateFromMillis(*f.createdMillis) : kDistantPast;
  out.modified = f.modifiedMillis ? dateFromMillis(*f.modifiedMillis) : kDistantPast;
  out.exactTimes = f.exactTimes;
  out.type = f.type;
  return out;
}

// The open folder `fd`, listed from `path`, is no longer there. Some file systems report no links
// for any folder, so its path must also no longer lead to it.
bool removed(int fd, const std::string& path) {
  platform::FileFacts self;
  const int gone = platform::fileFacts(fd, ".", self);
  if (gone == ENOENT) return true;
  if (gone != 0 || self.links != 0) return false;
  platform::FileFacts now;
  const int error = platform::fileFacts(path, now);
  return error == ENOENT || error == ENOTDIR ||
         (error == 0 && (now.inode != self.inode || now.device != self.device));
}

}  // namespace

bool FolderScan::read(int fd, const std::string& path, const FolderRules& rules, bool statFiles,
                      FolderListing& listing, const platform::Stop& stopping) {
  opened = true;
  readError = listing.read(fd);
  const std::vector<FolderListing::Entry>& listed = listing.entries();
  project = !rules.includeProjects() && FolderRules::isProject(fd, listed);
  names.clear();
  entries.clear();
  facts.clear();
  entries.reserve(listed.size());
  // A folder removed while (or before) it is listed: the kernel ends its listing with ENOENT,
  // and entries looked up after it went fail the same way.
  vanished = readError == ENOENT;
  bool told = false;     // a lookup inside the folder said whether it may be searched
  bool missing = false;  // an entry listed was gone when looked up
  searchable = true;
  std::size_t done = 0;
  for (const FolderListing::Entry& l : listed) {
    if (++done % kStopCheck == 0 && platform::stopped(stopping)) return false;
    Entry e{static_cast<uint32_t>(names.size()), static_cast<uint32_t>(l.name.size()), l.type};
    names.append(l.name).push_back('\0');
    if (rules.passesOver(l.name)) {
      entries.push_back(e);
      continue;
    }
    const char* name = names.data() + e.offset;
    if (searchable && (e.type == FolderListing::Type::unknown ||
                       (e.type == FolderListing::Type::regular && statFiles))) {
      platform::FileFacts f;
      const int error = platform::fileFacts(fd, name, f);
      // Refused: the folder may be listed but not searched (then no entry has facts), or a
      // security module refuses this one entry.
      if (error == EACCES && !told) searchable = faccessat(fd, ".", X_OK, 0) == 0;
      told = true;
      missing = missing || error == ENOENT;
      if (error == 0) {
        e.hasFacts = true;
        e.factsAt = static_cast<uint32_t>(facts.size());
        if (e.type == FolderListing::Type::unknown) e.type = listingType(f.type);
        if (f.type == platform::FileType::regular &&
            static_cast<int64_t>(f.size) >= rules.minSize())
          e.accessible = rules.readable(fd, name, f);
        facts.push_back(kept(f));
      }
    }
    if (e.type == FolderListing::Type::directory) {
      childPath.assign(path).append(1, '/').append(l.name);
      e.rule = rules.folder(childPath, l.name);
      // The walk does not go where no path can be opened (see Walker::item).
      e.enters = e.rule == FolderRules::Folder::enter && childPath.size() < PATH_MAX;
    }
    entries.push_back(e);
  }
  // Opening the folder asked for the right to list it; the right to search it is asked here
  // only where no lookup inside it did.
  if (!told && searchable && !vanished) searchable = faccessat(fd, ".", X_OK, 0) == 0;
  if (missing && !vanished) vanished = removed(fd, path);
  return true;
}

}  // namespace zwil
