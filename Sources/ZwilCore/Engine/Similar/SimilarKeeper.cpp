/*
 * Picks the image to keep from a similar group and words the reason. Facts that need work, the
 * path's and the pixel count, are gathered once per file; a single pass with before() then finds
 * the best one.
 */
#include "ZwilCore/Engine/Similar/SimilarKeeper.h"

#include <stdexcept>

#include "ZwilCore/Engine/Similar/ImagePrint.h"

namespace zwil::Similar {
namespace {

struct Facts {
  Keeper::PathFacts path;
  int64_t pixels = 0;
};

// True when a comes before b.
bool before(const FileEntry& a, const Facts& fa, const FileEntry& b, const Facts& fb) {
  // Each rule returns only on a difference, so a later one is reached only when all earlier ones
  // tie.
  if (fa.path.inKeepFolder != fb.path.inKeepFolder) return fa.path.inKeepFolder;
  if (fa.pixels != fb.pixels) return fa.pixels > fb.pixels;
  if (a.size != b.size) return a.size > b.size;
  if (a.created != b.created) return a.created < b.created;
  return fa.path.composed < fb.path.composed;
}

}  // namespace

std::string resolutionText(int64_t pixels) {
  // 999,999 gives "999999 px"; 12,900,000 gives "12 MP".
  if (pixels < 1'000'000) return std::to_string(pixels) + " px";
  return std::to_string(pixels / 1'000'000) + " MP";
}

KeeperChoice pickSimilarKeeper(std::span<const FileEntry> files,
                               const std::vector<std::string>& keepFolders) {
  if (files.empty()) throw std::invalid_argument("pickSimilarKeeper needs at least one file");
  std::vector<Facts> facts;
  facts.reserve(files.size());
  for (const FileEntry& f : files)
    facts.push_back({Keeper::pathFacts(f, keepFolders), pixelCount(f.path)});

  size_t best = 0;
  // A later file must come strictly before the best so far, so on a full tie the earliest in the
  // input stays.
  for (size_t i = 1; i < files.size(); ++i)
    if (before(files[i], facts[i], files[best], facts[best])) best = i;

  const std::string part = facts[best].path.inKeepFolder
                               ? std::string(Keeper::kKeepFolderPhrase)
                               : "highest resolution (" + resolutionText(facts[best].pixels) + ")";
  return {files[best], "Kept: " + part + std::string(kSimilarClosing)};
}

}  // namespace zwil::Similar
