#include "ZwilCore/Engine/Clean/Cleaner.h"

#include <sys/stat.h>

#include <cmath>
#include <exception>
#include <unordered_set>

#include "Platform/Trash.h"
#include "ZwilCore/Engine/Clean/CleanJournal.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil {

namespace {

// What the plan decided for one file before anything on disk is looked at.
enum class Verdict { keep, skip, network, candidate };

struct PlannedFile {
  const FileEntry* file;
  Verdict verdict;
};

struct PlannedGroup {
  int64_t id;
  std::vector<const FileEntry*> keepers;
  std::vector<PlannedFile> files;  // keeper first, then the others in order
};

using PathSet = std::unordered_set<std::string>;

PathSet comparableSet(const std::set<std::string>& paths) {
  PathSet out;
  for (const auto& p : paths) out.insert(Scanner::comparable(Scanner::canonical(p)));
  return out;
}

bool takesPart(const DupGroup& group, const CleanOptions& options) {
  if (options.groupIDs) return options.groupIDs->count(group.id) > 0;
  return group.kind == DupGroup::Kind::exact || options.includeSimilar;
}

// Decides, from the scan and the options alone, which files of which groups may move.
std::vector<PlannedGroup> plan(const ScanResult& result, const CleanOptions& options) {
  const PathSet keep = comparableSet(options.keepPaths);
  const PathSet skip = comparableSet(options.skipPaths);
  std::vector<PlannedGroup> groups;
  for (const DupGroup& group : result.groups) {
    if (!takesPart(group, options)) continue;
    PlannedGroup planned{group.id, {}, {}};
    std::vector<const FileEntry*> files{&group.keeper};
    for (const auto& other : group.others) files.push_back(&other);
    for (const FileEntry* f : files)
      if (keep.count(Scanner::comparable(f->path))) planned.keepers.push_back(f);
    if (planned.keepers.empty()) planned.keepers.push_back(&group.keeper);
    for (const FileEntry* f : files) {
      Verdict verdict = Verdict::candidate;
      bool isKeeper = false;
      for (const FileEntry* k : planned.keepers) isKeeper = isKeeper || *k == *f;
      if (isKeeper) verdict = Verdict::keep;
      else if (skip.count(Scanner::comparable(f->path))) verdict = Verdict::skip;
      else if (!f->localVolume) verdict = Verdict::network;
      planned.files.push_back({f, verdict});
    }
    groups.push_back(std::move(planned));
  }
  return groups;
}

}  // namespace

namespace Cleaner {

std::string systemTrash(const std::string& path) {
  std::string trashed;
  try {
    trashed = platform::trashItem(path);
  } catch (const platform::TrashError& e) {
    throw ZwilError(e.what());
  }
  if (trashed.empty()) {
    const auto slash = path.find_last_of('/');
    throw ZwilError("Could not move " + (slash == std::string::npos ? path : path.substr(slash + 1)) +
                    " to the Trash.");
  }
  return trashed;
}

bool unchanged(const FileEntry& entry) {
  struct stat st {};
  if (::lstat(entry.path.c_str(), &st) != 0) return false;
  if (static_cast<int64_t>(st.st_size) != entry.size) return false;
  const double modifiedMs =
      static_cast<double>(st.st_mtim.tv_sec) * 1000.0 + static_cast<double>(st.st_mtim.tv_nsec) / 1e6;
  return std::fabs(modifiedMs - millisOf(entry.modified)) < 1000.0;
}

Outcome trash(const ScanResult& result, const CleanOptions& options, const ZwilStore& store,
              const Trasher& trasher) {
  Outcome outcome;
  CleanJournal journal(store);
  for (const PlannedGroup& group : plan(result, options)) {
    bool keeperThere = false;
    for (const FileEntry* k : group.keepers) keeperThere = keeperThere || unchanged(*k);
    if (!keeperThere) {
      outcome.skipped.push_back("group " + std::to_string(group.id) +
                                ": the file to keep changed or is gone \u2014 skipped whole group");
      continue;
    }
    for (const PlannedFile& item : group.files) {
      const FileEntry& file = *item.file;
      switch (item.verdict) {
        case Verdict::keep:
        case Verdict::skip:
          continue;
        case Verdict::network:
          outcome.skipped.push_back(file.path + ": on a network drive without a Trash \u2014 not touched");
          continue;
        case Verdict::candidate:
          break;
      }
      if (!unchanged(file)) {
        outcome.skipped.push_back(file.path + ": changed or gone since the scan");
        continue;
      }
      std::string trashed;
      try {
        trashed = trasher(file.path);
      } catch (const std::exception& e) {
        outcome.skipped.push_back(file.path + ": " + e.what());
        continue;
      }
      journal.moved({file.path, trashed, file.size});  // throws ZwilError when it cannot record
    }
  }
  journal.finish();
  for (const auto& move : journal.moves()) {
    outcome.moved += 1;
    outcome.bytes = addBytes(outcome.bytes, move.size);
  }
  outcome.journal = journal.recorded();
  return outcome;
}

}  // namespace Cleaner
}  // namespace zwil
