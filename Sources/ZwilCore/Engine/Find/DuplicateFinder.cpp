#include "ZwilCore/Engine/Find/DuplicateFinder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/FileFacts.h"
#include "Platform/PathText.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/Find/DigestPool.h"
#include "ZwilCore/Engine/Find/Hashing.h"
#include "ZwilCore/Engine/Keep/KeeperChoice.h"
#include "ZwilCore/Engine/ScanID.h"
#include "ZwilCore/Engine/Similar/SimilarStage.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/WorkerCount.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::DuplicateFinder {
namespace {

constexpr int64_t kHeadBytes = 65536;
constexpr int kProgressEvery = 200;
// The readers' queue: jobs kept queued or being read ahead of the buckets' turns, enough that no
// worker waits for the calling thread, few enough that little is read for nothing when a scan is
// cancelled. So many jobs, or, for small files, jobs of up to so many bytes together.
constexpr size_t kJobsAheadPerWorker = 4;
constexpr int64_t kBytesAheadPerWorker = 256 << 10;
// How long the calling thread waits for a digest before it asks the cancellation test again:
// a Stop must not wait for a large file to be read whole.
constexpr std::chrono::milliseconds kCancelPoll{5};

// Indices into the walked files.
using Members = std::vector<size_t>;

// Files of one size, and what their digests made of them.
struct Bucket {
  int64_t size = 0;
  Members files;  // walk order
  std::vector<std::optional<std::string>> heads;
  size_t headsLeft = 0;
  std::vector<Members> headGroups;                // needing whole-file digests
  std::vector<std::optional<std::string>> whole;  // by position in `files`
  size_t wholeLeft = 0;
  std::vector<Members> contentGroups;  // final, in order of formation
  std::vector<DupGroup> groups;        // made of contentGroups as soon as the bucket is done
};

// Files of `members` (positions in a bucket) grouped by digest, groups in order of first
// appearance, members in their given order; files without a digest and groups of one dropped.
std::vector<Members> splitByDigest(const Members& members,
                                   const std::vector<std::optional<std::string>>& digests) {
  std::vector<Members> groups;
  std::unordered_map<std::string_view, size_t> byDigest;
  for (size_t pos : members) {
    const auto& d = digests[pos];
    if (!d) continue;  // no digest: a key of its own, never a group
    auto [it, added] = byDigest.try_emplace(*d, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(pos);
  }
  std::erase_if(groups, [](const Members& g) { return g.size() < 2; });
  return groups;
}

// Tags name a job: bucket, stage (head or whole file) and position in the bucket.
uint64_t tagOf(size_t bucket, bool whole, size_t pos) {
  return (static_cast<uint64_t>(bucket) << 33) | (static_cast<uint64_t>(whole) << 32) |
         static_cast<uint64_t>(pos);
}

// Size buckets of two or more files. Larger sizes first, so the longest reads start early and
// the pool does not end on one big file while the others idle.
std::vector<Bucket> sizeBuckets(const std::vector<FileEntry>& files) {
  // One sort of compact (size, index) pairs instead of a map of lists: largest size first,
  // walk order within a size.
  std::vector<std::pair<int64_t, size_t>> order(files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = {files[i].size, i};
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<Bucket> buckets;
  for (size_t start = 0; start < order.size();) {
    size_t end = start + 1;
    while (end < order.size() && order[end].first == order[start].first) ++end;
    if (end - start >= 2) {
      Bucket& bucket = buckets.emplace_back();
      bucket.size = order[start].first;
      bucket.files.reserve(end - start);
      for (size_t i = start; i < end; ++i) bucket.files.push_back(order[i].second);
    }
    start = end;
  }
  return buckets;
}

// Others in path order; composed forms decide, the exact bytes break ties between spellings.
bool othersBefore(const FileEntry& a, const FileEntry& b) {
  if (Scanner::pathLess(a.path, b.path)) return true;
  if (Scanner::pathLess(b.path, a.path)) return false;
  return a.path < b.path;
}

// Two or more files of identical content as a group, with the copy to keep.
DupGroup exactGroup(std::vector<FileEntry> members, const std::vector<std::string>& keepFolders) {
  KeeperChoice choice = Keeper::pickExactKeeper(members, keepFolders);
  // Members are distinct files, so exactly one entry equals the keeper.
  auto keeper = std::find(members.begin(), members.end(), choice.keeper);
  members.erase(keeper);
  std::sort(members.begin(), members.end(), othersBefore);
  return DupGroup{.id = 0,
                  .kind = DupGroup::Kind::exact,
                  .keeper = std::move(choice.keeper),
                  .others = std::move(members),
                  .reason = std::move(choice.reason)};
}

DupGroup exactGroup(const std::vector<FileEntry>& files, const Bucket& bucket, const Members& group,
                    const std::vector<std::string>& keepFolders) {
  std::vector<FileEntry> members;
  members.reserve(group.size());
  for (size_t pos : group) members.push_back(files[bucket.files[pos]]);
  return exactGroup(std::move(members), keepFolders);
}

// Files the walk listed and no reader could open: where the folder that held one is gone, the
// highest folder gone is noted with the folders not checked, as removed during the scan. Returns
// those folders.
std::vector<std::string> noteRemovedFolders(const std::vector<size_t>& unread, WalkResult& walked) {
  std::vector<std::string> removed;
  for (size_t i : unread) {
    const std::string& path = walked.files[i].path;
    if (std::any_of(removed.begin(), removed.end(),
                    [&](const std::string& r) { return platform::isInside(path, r); }))
      continue;
    platform::FileFacts facts;
    std::string folder = platform::parentFolder(path);
    if (platform::fileFacts(folder, facts) != ENOENT) continue;
    for (std::string up = platform::parentFolder(folder);
         up != folder && platform::fileFacts(up, facts) == ENOENT;
         up = platform::parentFolder(folder))
      folder = up;
    walked.unchecked.note(walked.stats, folder, UncheckedFolder::Reason::removed);
    removed.push_back(std::move(folder));
  }
  return removed;
}

// The groups without the files under `removed`, each group's keeper chosen again when it was one
// of them; a group left with one file is dropped.
void dropRemoved(std::vector<DupGroup>& groups, const std::vector<std::string>& removed,
                 const std::vector<std::string>& keepFolders) {
  if (removed.empty()) return;
  auto gone = [&](const FileEntry& f) {
    return std::any_of(removed.begin(), removed.end(),
                       [&](const std::string& r) { return platform::isInside(f.path, r); });
  };
  std::vector<DupGroup> kept;
  kept.reserve(groups.size());
  for (DupGroup& group : groups) {
    if (!gone(group.keeper) && std::none_of(group.others.begin(), group.others.end(), gone)) {
      kept.push_back(std::move(group));
      continue;
    }
    std::vector<FileEntry> members = std::move(group.others);
    members.push_back(std::move(group.keeper));
    std::erase_if(members, gone);
    if (members.size() >= 2) kept.push_back(exactGroup(std::move(members), keepFolders));
  }
  groups = std::move(kept);
}

// Digests every bucket on one pool of readers, many buckets at once, and leaves each bucket's
// groups in it, made as soon as the bucket is done while the readers work on the others. What the caller sees stays as if buckets were taken one by one in order:
// the cancellation test and the progress text of bucket i come, on this thread, before any file
// of bucket i is read, and a bucket is not read once cancellation was seen. The test is also
// asked while the readers work; once it returns true each reader stops within one read chunk.
void digestBuckets(const std::vector<FileEntry>& files, std::vector<Bucket>& buckets,
                   const std::vector<std::string>& keepFolders, const Progress& progress,
                   const Stop& cancelled, std::vector<size_t>& unread) {
  if (buckets.empty()) return;
  size_t toRead = 0;
  for (const Bucket& bucket : buckets) toRead += bucket.files.size();
  const auto workers = static_cast<unsigned>(std::min<size_t>(workerCount(), toRead));
  DigestPool pool(workers);
  const size_t ahead = kJobsAheadPerWorker * workers;
  const int64_t bytesAhead = kBytesAheadPerWorker * workers;
  int64_t bytesOut = 0;  // of the jobs submitted and not yet collected
  const size_t n = buckets.size();
  size_t next = 0;
  size_t finished = 0;

  auto makeGroups = [&](size_t b) {
    Bucket& bucket = buckets[b];
    for (const Members& group : bucket.contentGroups)
      bucket.groups.push_back(exactGroup(files, bucket, group, keepFolders));
    ++finished;
  };
  auto headsDone = [&](size_t b) {
    Bucket& bucket = buckets[b];
    Members all(bucket.files.size());
    for (size_t pos = 0; pos < all.size(); ++pos) {
      all[pos] = pos;
      if (!bucket.heads[pos]) unread.push_back(bucket.files[pos]);
    }
    for (Members& group : splitByDigest(all, bucket.heads)) {
      // The head covered the whole file.
      if (bucket.size <= kHeadBytes)
        bucket.contentGroups.push_back(std::move(group));
      else
        bucket.headGroups.push_back(std::move(group));
    }
    bucket.heads = {};
    if (bucket.headGroups.empty()) return true;
    bucket.whole.resize(bucket.files.size());
    for (const Members& group : bucket.headGroups) {
      for (size_t pos : group)
        pool.submit(b, tagOf(b, true, pos), files[bucket.files[pos]].path, std::nullopt);
      bucket.wholeLeft += group.size();
      bytesOut += bucket.size * static_cast<int64_t>(group.size());
    }
    return false;
  };
  auto wholeDone = [&](size_t b) {
    Bucket& bucket = buckets[b];
    for (const Members& group : bucket.headGroups) {
      for (size_t pos : group)
        if (!bucket.whole[pos]) unread.push_back(bucket.files[pos]);
      for (Members& part : splitByDigest(group, bucket.whole))
        bucket.contentGroups.push_back(std::move(part));
    }
    bucket.whole = {};
    bucket.headGroups = {};
  };

  while (finished < n) {
    while (next < n && (pool.outstanding() < ahead || bytesOut < bytesAhead)) {
      if (stopped(cancelled)) throw ZwilError("Scan cancelled.");
      if (progress && (next + 1) % kProgressEvery == 0)
        progress("Comparing files\u2026 " + std::to_string(next + 1) + "/" + std::to_string(n));
      Bucket& bucket = buckets[next];
      bucket.heads.resize(bucket.files.size());
      bucket.headsLeft = bucket.files.size();
      for (size_t pos = 0; pos < bucket.files.size(); ++pos)
        pool.submit(next, tagOf(next, false, pos), files[bucket.files[pos]].path, kHeadBytes);
      bytesOut += std::min(bucket.size, kHeadBytes) * static_cast<int64_t>(bucket.files.size());
      ++next;
    }
    std::vector<DigestPool::Done> collected = pool.collect(kCancelPoll);
    if (stopped(cancelled)) throw ZwilError("Scan cancelled.");  // the pool abandons its reads
    for (DigestPool::Done& done : collected) {
      const size_t b = static_cast<size_t>(done.tag >> 33);
      const bool whole = (done.tag >> 32) & 1;
      const size_t pos = static_cast<size_t>(done.tag & 0xffffffffu);
      Bucket& bucket = buckets[b];
      bytesOut -= whole ? bucket.size : std::min(bucket.size, kHeadBytes);
      if (!whole) {
        bucket.heads[pos] = std::move(done.digest);
        if (--bucket.headsLeft == 0 && headsDone(b)) makeGroups(b);
      } else {
        bucket.whole[pos] = std::move(done.digest);
        if (--bucket.wholeLeft == 0) {
          wholeDone(b);
          makeGroups(b);
        }
      }
    }
  }
}

}  // namespace

void sortAndNumber(std::vector<DupGroup>& groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const DupGroup& a, const DupGroup& b) {
    if (a.kind != b.kind) return a.kind == DupGroup::Kind::exact;
    return a.reclaimBytes() > b.reclaimBytes();
  });
  for (size_t i = 0; i < groups.size(); ++i) groups[i].id = static_cast<int64_t>(i + 1);
}

ScanResult find(const std::vector<std::string>& roots, const FindOptions& options,
                const Progress& progress, const Stop& cancelled) {
  if (progress) progress("Listing files\u2026");
  WalkResult walked = Scanner::walk(roots, options.scan, cancelled);

  std::vector<std::string> keepFolders;
  keepFolders.reserve(options.keepIn.size());
  for (const std::string& folder : options.keepIn) keepFolders.push_back(Scanner::canonical(folder));

  std::vector<Bucket> buckets = sizeBuckets(walked.files);
  std::vector<size_t> unread;
  digestBuckets(walked.files, buckets, keepFolders, progress, cancelled, unread);

  std::vector<DupGroup> groups;
  size_t groupCount = 0;
  for (const Bucket& bucket : buckets) groupCount += bucket.groups.size();
  groups.reserve(groupCount);
  for (Bucket& bucket : buckets)
    std::move(bucket.groups.begin(), bucket.groups.end(), std::back_inserter(groups));
  buckets.clear();
  // A folder removed while its files were read: named, and none of its files offered.
  dropRemoved(groups, noteRemovedFolders(unread, walked), keepFolders);

  if (options.similarImages) {
    const int similarity = static_cast<int>(std::clamp<int64_t>(
        options.similarity, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    std::vector<DupGroup> similar =
        Similar::similarStage(walked.files, groups, keepFolders, similarity, progress, cancelled);
    std::move(similar.begin(), similar.end(), std::back_inserter(groups));
  }

  sortAndNumber(groups);

  ScanResult result;
  result.id = newID();
  result.created = now();
  result.roots = roots;
  result.groups = std::move(groups);
  result.stats = std::move(walked.stats);
  return result;
}

}  // namespace zwil::DuplicateFinder
