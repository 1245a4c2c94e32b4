/*
 * Turns a saved scan into a list of groups with a verdict per file, settling each group's keepers
 * first because the verdicts depend on them.
 */
#include "ZwilCore/Engine/Clean/CleanPlan.h"

#include <unordered_set>

#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Walk/Scanner.h"

namespace zwil::Cleaner {

namespace {

using PathSet = std::unordered_set<std::string>;

// List entries go through both steps but scan paths only through comparable(), so a match relies
// on the scan having stored canonical paths.
PathSet comparableSet(const std::set<std::string>& paths) {
  PathSet out;
  for (const auto& p : paths) out.insert(Scanner::comparable(Scanner::canonical(p)));
  return out;
}

bool takesPart(const DupGroup& group, const CleanOptions& options) {
  // An explicit id set decides alone: includeSimilar is then ignored.
  if (options.groupIDs) return options.groupIDs->count(group.id) > 0;
  return group.kind == DupGroup::Kind::exact || options.includeSimilar;
}

}  // namespace

Plan plan(const ScanResult& result, const CleanOptions& options) {
  const PathSet keep = comparableSet(options.keepPaths);
  const PathSet skip = comparableSet(options.skipPaths);
  Plan out;
  for (const DupGroup& group : result.groups) {
    if (!takesPart(group, options)) continue;
    Plan::Group planned;
    planned.id = group.id;
    std::vector<const FileEntry*> files{&group.keeper};
    for (const auto& other : group.others) files.push_back(&other);
    for (const FileEntry* f : files)
      if (keep.count(Scanner::comparable(f->path))) planned.keepers.push_back(*f);
    // With keeper A, other file B and only B in the keep list, B is the sole keeper and A gets a
    // verdict like any other file.
    if (planned.keepers.empty()) planned.keepers.push_back(group.keeper);
    for (const FileEntry* f : files) {
      Plan::Verdict verdict = Plan::Verdict::candidate;
      bool isKeeper = false;
      for (const FileEntry& k : planned.keepers) isKeeper = isKeeper || k == *f;
      // The order matters: a file in both lists is kept, and a skipped file on a network drive
      // stays a skip.
      if (isKeeper) verdict = Plan::Verdict::keep;
      else if (skip.count(Scanner::comparable(f->path))) verdict = Plan::Verdict::skip;
      else if (!f->localVolume) verdict = Plan::Verdict::network;
      planned.files.push_back({*f, verdict});
    }
    out.groups.push_back(std::move(planned));
  }
  return out;
}

}  // namespace zwil::Cleaner
