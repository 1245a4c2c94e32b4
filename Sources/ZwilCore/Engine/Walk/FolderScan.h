#pragma once
// One folder as the walk needs it (internal): its entries in listing order, with the facts of
// each file and the rules' verdict on each subfolder, so whichever thread reads a folder makes
// every system call the walk needs of it, and the walk itself only decides in order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/FileFacts.h"
#include "Platform/FolderListing.h"
#include "Platform/Stop.h"
#include "ZwilCore/Engine/Date.h"
#include "ZwilCore/Engine/Walk/FolderRules.h"

namespace zwil {

struct FolderScan {
  struct Entry {
    uint32_t offset;  // of the name in `names`
    uint32_t length;
    // As listed, or as looked up when the listing did not say: unknown only when that failed.
    platform::FolderListing::Type type;
    FolderRules::Folder rule = FolderRules::Folder::enter;  // a folder's, by name and path
    bool hasFacts = false;                                  // and given: facts[factsAt]
    bool accessible = false;                                // a file the user can read
    bool enters = false;      // a folder the walk enters, if this folder is not a project
    uint32_t factsAt = 0;
  };

  // What the walk keeps of an entry's facts: platform::FileFacts without what only the reading
  // needs (the device's major and minor numbers are those of `device`), in 72 bytes instead of
  // 112, as read-ahead folders hold many.
  struct Facts {
    uint64_t size = 0;
    uint64_t inode = 0;
    uint64_t device = 0;  // as st_dev
    Date created = kDistantPast;
    Date modified = kDistantPast;
    std::optional<platform::ExactTimes> exactTimes;
    platform::FileType type = platform::FileType::other;
  };

  bool opened = false;
  int readError = 0;      // of the listing, which keeps the entries read before it
  bool vanished = false;  // removed by the time it was read: its entries are not all there
  bool project = false;   // looked for only when projects are skipped
  bool searchable = false;  // the facts of its entries can be read: a folder to go into
  std::string names;        // every entry's name, each followed by a NUL
  std::vector<Entry> entries;
  std::vector<Facts> facts;
  std::string childPath;  // scratch, kept so each read does not allocate it again

  std::string_view nameOf(const Entry& e) const {
    return std::string_view(names).substr(e.offset, e.length);
  }
  // The walk goes below this folder at all.
  bool entersBelow(const FolderRules& rules) const {
    return opened && searchable && !vanished && (rules.includeProjects() || !project);
  }

  // Reads the open folder `fd` at `path`: lists it, takes the facts of its files (not of its
  // own regular files when `statFiles` is false) and of entries of unknown type, and judges its
  // subfolders. Whether it may be searched and whether it was removed meanwhile come from those
  // calls themselves; only a folder where none of them tells is asked. `listing` is the calling
  // thread's buffer. Gives up early, with the scan incomplete, once `stopping` returns true (it is
  // asked every few dozen entries): false then.
  bool read(int fd, const std::string& path, const FolderRules& rules, bool statFiles,
            platform::FolderListing& listing, const platform::Stop& stopping);
};

}  // namespace zwil
