#include "ZwilCore/Engine/Similar/SimilarStage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "Platform/Unicode.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FindOptions.h"
#include "ZwilCore/Engine/Similar/Forest.h"
#include "ZwilCore/Engine/Similar/ImagePrint.h"
#include "ZwilCore/Engine/Similar/ImageReader.h"
#include "ZwilCore/Engine/Similar/PrintPool.h"
#include "ZwilCore/Engine/Similar/SimilarKeeper.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::Similar {
namespace {

constexpr double kMaxAspectDifference = 0.03;
constexpr size_t kProgressEvery = 200;
// Prints computed ahead of the candidate being taken, per worker: enough to keep every worker
// busy while the calling thread waits on the oldest.
constexpr size_t kLookaheadPerWorker = 4;

struct Printed {
  const FileEntry* file;
  ImagePrint print;
};

// Last path component split at its last ".": (folder, base name, extension).
struct NameParts {
  std::string_view folder;
  std::string_view base;
  std::string_view extension;
};

NameParts nameParts(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? "" : path.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A name that begins with its only "." has no extension.
  if (dot == std::string_view::npos || dot == 0) return {folder, name, ""};
  return {folder, name.substr(0, dot), name.substr(dot + 1)};
}

bool isRawExtension(std::string_view extension) {
  const std::string lower = platform::lowercase(extension);
  return std::find(rawExtensions.begin(), rawExtensions.end(), lower) != rawExtensions.end();
}

bool aspectsAgree(double a, double b) {
  const double quotient = std::abs(a - b) / std::max(a, b);
  return quotient <= kMaxAspectDifference;  // NaN fails
}

std::vector<DupGroup> similarGroups(const std::vector<const FileEntry*>& images,
                                    const std::vector<std::string>& keepFolders, int similarity,
                                    const Progress& progress, const Stop& cancelled);

// Fingerprints every candidate. The calling thread walks the candidates in order: it polls
// cancellation and sends the progress text for candidate k before handing k to the pool, and
// takes the prints back in the same order. After cancellation nothing further is started.
std::vector<Printed> printAll(const std::vector<const FileEntry*>& images, const Progress& progress,
                              const Stop& cancelled) {
  std::vector<Printed> printed;
  if (images.empty()) return printed;
  const size_t total = images.size();
  PrintPool pool(PrintPool::workersFor(total));
  const size_t lookahead = kLookaheadPerWorker * PrintPool::workersFor(total);
  std::deque<std::pair<const FileEntry*, std::future<PrintPool::Result>>> pending;

  auto takeOldest = [&] {
    auto [file, future] = std::move(pending.front());
    pending.pop_front();
    std::optional<ImagePrint> print = future.get();
    if (print && !print->lowDetail) printed.push_back({file, std::move(*print)});
  };

  for (size_t k = 0; k < total; ++k) {
    while (pending.size() >= lookahead) takeOldest();
    if (stopped(cancelled)) throw ZwilError("Scan cancelled.");  // pool drops queued jobs
    if (progress && k % kProgressEvery == 0)
      progress("Looking at photos\u2026 " + std::to_string(k) + "/" + std::to_string(total));
    pending.emplace_back(images[k], pool.submit(images[k]->path));
  }
  while (!pending.empty()) takeOldest();
  return printed;
}

}  // namespace

bool isRawPair(const FileEntry& a, const FileEntry& b) {
  const NameParts pa = nameParts(a.path);
  const NameParts pb = nameParts(b.path);
  if (!Scanner::samePath(pa.folder, pb.folder)) return false;
  if (platform::lowercase(pa.base) != platform::lowercase(pb.base)) return false;
  return isRawExtension(pa.extension) != isRawExtension(pb.extension);
}

std::vector<DupGroup> similarStage(const std::vector<FileEntry>& files,
                                   const std::vector<bool>& extras,
                                   const std::vector<std::string>& keepFolders, int similarity,
                                   const Progress& progress, const Stop& cancelled) {
  std::vector<const FileEntry*> images;
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].kind == FileEntry::Kind::image && !(i < extras.size() && extras[i]))
      images.push_back(&files[i]);
  return similarGroups(images, keepFolders, similarity, progress, cancelled);
}

namespace {

std::vector<DupGroup> similarGroups(const std::vector<const FileEntry*>& images,
                                    const std::vector<std::string>& keepFolders, int similarity,
                                    const Progress& progress, const Stop& cancelled) {
  // Without the image reader every picture would look unreadable and the scan would report no
  // similar photos as if there were none.
  if (!images.empty() && !ImageReader::ready())
    throw ZwilError("Could not look at photos: " + ImageReader::unavailableReason() + ".");
  const std::vector<Printed> printed = printAll(images, progress, cancelled);

  const int d = std::clamp(similarity, 0, kMaxSimilarity);
  std::vector<uint64_t> hashes;
  hashes.reserve(printed.size());
  for (const Printed& p : printed) hashes.push_back(p.print.hash);

  Forest forest(printed.size());
  for (const auto& [i, j] : similarPairs(hashes, d)) {
    const Printed& a = printed[static_cast<size_t>(i)];
    const Printed& b = printed[static_cast<size_t>(j)];
    if (!aspectsAgree(a.print.aspect, b.print.aspect)) continue;
    if (isRawPair(*a.file, *b.file)) continue;
    if (chromaDistance(a.print.chroma, b.print.chroma) > maxChromaDistance) continue;
    forest.join(static_cast<size_t>(i), static_cast<size_t>(j));
  }

  // Components in the order of their first position, members in position order.
  std::unordered_map<size_t, size_t> componentOf;
  std::vector<std::vector<FileEntry>> components;
  for (size_t p = 0; p < printed.size(); ++p) {
    const auto [it, added] = componentOf.try_emplace(forest.root(p), components.size());
    if (added) components.emplace_back();
    components[it->second].push_back(*printed[p].file);
  }

  std::vector<DupGroup> groups;
  for (const std::vector<FileEntry>& members : components) {
    if (members.size() < 2) continue;
    KeeperChoice choice = pickSimilarKeeper(members, keepFolders);
    DupGroup group;
    group.kind = DupGroup::Kind::similar;
    bool keeperTaken = false;
    for (const FileEntry& m : members) {
      if (!keeperTaken && m == choice.keeper) {
        keeperTaken = true;
        continue;
      }
      group.others.push_back(m);
    }
    group.keeper = std::move(choice.keeper);
    group.reason = std::move(choice.reason);
    std::sort(group.others.begin(), group.others.end(),
              [](const FileEntry& x, const FileEntry& y) { return Scanner::pathLess(x.path, y.path); });
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace
}  // namespace zwil::Similar
