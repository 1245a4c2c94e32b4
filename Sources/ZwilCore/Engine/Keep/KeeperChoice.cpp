/*
 * Ranks identical files by facts taken from their paths and creation times, then words the
 * winner's advantages. Each file's path is first turned into its comparable form, on which the
 * folder test, marker count, length and final tie-break all work. One pass over these facts finds
 * the best file; a second compares the whole group with it, since the reason depends on the others
 * too.
 */
#include "ZwilCore/Engine/Keep/KeeperChoice.h"

#include <stdexcept>

#include "Platform/JoinedText.h"
#include "Platform/Unicode.h"
#include "ZwilCore/Engine/Walk/Scanner.h"

namespace zwil::Keeper {

namespace {

bool inKeepFolderComparable(std::string_view comparable,
                            const std::vector<std::string>& keepFolders) {
  for (const auto& folder : keepFolders)
    if (Scanner::isUnder(comparable, folder)) return true;
  return false;
}

struct ExactFacts {
  PathFacts path;
  int markers = 0;
};

// Negative when a comes first, positive when b does, 0 when equal on every rule.
int compareExact(const FileEntry& a, const ExactFacts& fa, const FileEntry& b,
                 const ExactFacts& fb) {
  if (fa.path.inKeepFolder != fb.path.inKeepFolder) return fa.path.inKeepFolder ? -1 : 1;
  // Markers outrank age: an unmarked file beats an older one whose path holds " copy".
  if (fa.markers != fb.markers) return fa.markers < fb.markers ? -1 : 1;
  if (a.created != b.created) return a.created < b.created ? -1 : 1;
  if (fa.path.length != fb.path.length) return fa.path.length < fb.path.length ? -1 : 1;
  // UTF-8 byte order is the order of Unicode scalar values.
  return fa.path.composed.compare(fb.path.composed);
}

}  // namespace

bool inKeepFolder(const FileEntry& file, const std::vector<std::string>& keepFolders) {
  // With no keep folders the answer is known, so the path is not converted.
  if (keepFolders.empty()) return false;
  return inKeepFolderComparable(Scanner::comparable(file.path), keepFolders);
}

int markerCount(std::string_view path) {
  int count = 0;
  // "/u/Downloads/a copy (1).txt" counts 3: "/Downloads/", " copy" and "(1)".
  for (auto marker : throwaway)
    if (path.find(marker) != std::string_view::npos) ++count;
  return count;
}

std::string keptReason(std::span<const std::string_view> phrases) {
  return "Kept: " + platform::joined(phrases, ", ") + ".";
}

PathFacts pathFacts(const FileEntry& file, const std::vector<std::string>& keepFolders) {
  PathFacts facts;
  facts.composed = Scanner::comparable(file.path);
  facts.length = platform::graphemeCount(facts.composed);
  facts.inKeepFolder = inKeepFolderComparable(facts.composed, keepFolders);
  return facts;
}

std::pair<std::size_t, std::string> exactKeeperAt(std::span<const FileEntry* const> files,
                                                  const std::vector<std::string>& keepFolders) {
  if (files.empty()) throw std::invalid_argument("exactKeeperAt needs at least one file");
  std::vector<ExactFacts> facts;
  facts.reserve(files.size());
  for (const FileEntry* f : files) {
    ExactFacts x{pathFacts(*f, keepFolders), 0};
    x.markers = markerCount(x.path.composed);
    facts.push_back(std::move(x));
  }

  std::size_t best = 0;
  // Strictly less, so a full tie leaves the earlier index in place.
  for (std::size_t i = 1; i < files.size(); ++i)
    if (compareExact(*files[i], facts[i], *files[best], facts[best]) < 0) best = i;

  const FileEntry& keeper = *files[best];
  // The keeper is included in these scans but cannot set either date flag, as its time equals
  // itself.
  bool anyMarked = false, anyEarlier = false, anyLater = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    anyMarked = anyMarked || facts[i].markers > 0;
    anyEarlier = anyEarlier || files[i]->created < keeper.created;
    anyLater = anyLater || files[i]->created > keeper.created;
  }

  std::vector<std::string_view> phrases;
  if (facts[best].path.inKeepFolder) phrases.push_back(kKeepFolderPhrase);
  // A keeper with one marker against two wins on that rule but does not get this phrase, which
  // needs a keeper with none.
  if (facts[best].markers == 0 && anyMarked) phrases.push_back(kCopiesPhrase);
  // Files sharing the earliest time still qualify if another is later; when all times are equal
  // the phrase is left out.
  if (!anyEarlier && anyLater) phrases.push_back(kOldestPhrase);
  // Reached when none of the above holds, such as unmarked files of equal age outside the keep
  // folders, so the reason always has a phrase.
  if (phrases.empty()) phrases.push_back(kShortestPathPhrase);
  return {best, keptReason(phrases)};
}

}  // namespace zwil::Keeper
