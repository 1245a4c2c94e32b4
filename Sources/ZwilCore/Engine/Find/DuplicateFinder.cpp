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
#include "ZwilCore/Engine/Walk/Walk.h"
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

// An exact group as indices into the walked files, whose entries are made once at the end, for
// the groups that are left.
struct IndexGroup {
  size_t keeper = 0;
  Members others;  // in othersBefore order
  std::string reason;
};

// Files of one size: positions begin...begin + count of the bucketed files (walk order within).
struct Bucket {
  int64_t size = 0;
  size_t begin = 0;
  size_t count = 0;
};

// What the digests of one bucket being read made so far; dropped when the bucket is done, so
// only the buckets in the readers' window hold any of it.
struct Flight {
  std::vector<std::optional<Hashing::Digest>> heads;
  // Of files larger than a head: the digest state after it, for the whole-file digest to go on.
  std::vector<Hashing::HeadState> headStates;
  size_t headsLeft = 0;
  std::vector<Members> headGroups;                    // needing whole-file digests
  std::vector<std::optional<Hashing::Digest>> whole;  // by position in the bucket
  size_t wholeLeft = 0;
  std::vector<Members> contentGroups;  // final, in order of formation
};

// The bucketed files (indices into the walk's list) and their buckets.
struct Buckets {
  std::vector<size_t> files;
  std::vector<Bucket> list;

  size_t file(const Bucket& bucket, size_t pos) const { return files[bucket.begin + pos]; }
};

// Files of `members` (positions in a bucket) grouped by digest, groups in order of first
// appearance, members in their given order; files without a digest and groups of one dropped.
// One sort of (digest, rank) instead of a hash map: no allocation per file.
std::vector<Members> splitByDigest(const Members& members,
                                   const std::vector<std::optional<Hashing::Digest>>& digests) {
  std::vector<std::pair<const Hashing::Digest*, size_t>> keyed;  // (digest, rank in members)
  keyed.reserve(members.size());
  for (size_t rank = 0; rank < members.size(); ++rank) {
    const auto& d = digests[members[rank]];
    if (d) keyed.emplace_back(&*d, rank);  // no digest: a key of its own, never a group
  }
  std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
    return *x.first != *y.first ? *x.first < *y.first : x.second < y.second;
  });
  std::vector<std::pair<size_t, Members>> runs;  // (rank of the first member, members)
  for (size_t start = 0; start < keyed.size();) {
    size_t end = start + 1;
    while (end < keyed.size() && *keyed[end].first == *keyed[start].first) ++end;
    if (end - start >= 2) {
      Members group;
      group.reserve(end - start);
      for (size_t k = start; k < end; ++k) group.push_back(members[keyed[k].second]);
      runs.emplace_back(keyed[start].second, std::move(group));
    }
    start = end;
  }
  std::sort(runs.begin(), runs.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Members> groups;
  groups.reserve(runs.size());
  for (auto& run : runs) groups.push_back(std::move(run.second));
  return groups;
}

// Tags name a job: bucket, stage (head or whole file) and position in the bucket.
uint64_t tagOf(size_t bucket, bool whole, size_t pos) {
  return (static_cast<uint64_t>(bucket) << 33) | (static_cast<uint64_t>(whole) << 32) |
         static_cast<uint64_t>(pos);
}

// Size buckets of two or more files. Larger sizes first, so the longest reads start early and
// the pool does not end on one big file while the others idle.
Buckets sizeBuckets(const WalkedFiles& files) {
  // One sort of compact (size, index) pairs instead of a map of lists: largest size first,
  // walk order within a size.
  std::vector<std::pair<int64_t, size_t>> order(files.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = {files.sizeOf(i), i};
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  Buckets buckets;
  for (size_t start = 0; start < order.size();) {
    size_t end = start + 1;
    while (end < order.size() && order[end].first == order[start].first) ++end;
    if (end - start >= 2) {
      buckets.list.push_back(Bucket{order[start].first, buckets.files.size(), end - start});
      for (size_t i = start; i < end; ++i) buckets.files.push_back(order[i].second);
    }
    start = end;
  }
  return buckets;
}

// Others in path order; composed forms decide, the exact bytes break ties between spellings.
bool othersBefore(std::string_view a, std::string_view b) {
  if (Scanner::pathLess(a, b)) return true;
  if (Scanner::pathLess(b, a)) return false;
  return a < b;
}

// Two or more files of identical content (indices into `files`) as a group, with the copy to keep.
IndexGroup exactGroup(const WalkedFiles& files, const Members& members,
                      const std::vector<std::string>& keepFolders) {
  std::vector<FileEntry> entries;
  entries.reserve(members.size());
  for (size_t i : members) entries.push_back(files.entry(i));
  std::vector<const FileEntry*> pointers;
  pointers.reserve(entries.size());
  for (const FileEntry& e : entries) pointers.push_back(&e);
  auto [best, reason] = Keeper::exactKeeperAt(pointers, keepFolders);
  IndexGroup group{.keeper = members[best], .others = {}, .reason = std::move(reason)};
  group.others.reserve(members.size() - 1);
  for (size_t k = 0; k < members.size(); ++k)
    if (k != best) group.others.push_back(members[k]);
  std::sort(group.others.begin(), group.others.end(),
            [&](size_t a, size_t b) { return othersBefore(files.pathOf(a), files.pathOf(b)); });
  return group;
}

// The groups as the result holds them, with room for `more`. The walk's list is first cut to the
// groups' files, then given back as their entries are made: the list whole and the groups'
// entries are never held at once.
std::vector<DupGroup> takeGroups(WalkedFiles& files, std::vector<IndexGroup>& groups, size_t more) {
  Members kept;
  for (const IndexGroup& group : groups) {
    kept.push_back(group.keeper);
    kept.insert(kept.end(), group.others.begin(), group.others.end());
  }
  std::sort(kept.begin(), kept.end());
  files.keepOnly(kept);
  const auto renumber = [&](size_t& i) {
    i = static_cast<size_t>(std::lower_bound(kept.begin(), kept.end(), i) - kept.begin());
  };
  for (IndexGroup& group : groups) {
    renumber(group.keeper);
    for (size_t& i : group.others) renumber(i);
  }
  Members().swap(kept);
  std::vector<DupGroup> out;
  out.reserve(groups.size() + more);

  std::vector<std::pair<size_t, FileEntry*>> slots;  // (file, the entry it becomes)
  size_t members = 0;
  for (const IndexGroup& group : groups) members += 1 + group.others.size();
  slots.reserve(members);
  for (IndexGroup& group : groups) {
    DupGroup& made = out.emplace_back(DupGroup{.id = 0,
                                               .kind = DupGroup::Kind::exact,
                                               .keeper = {},
                                               .others = {},
                                               .reason = std::move(group.reason)});
    made.others.resize(group.others.size());
    slots.emplace_back(group.keeper, &made.keeper);
    for (size_t k = 0; k < group.others.size(); ++k)
      slots.emplace_back(group.others[k], &made.others[k]);
    Members().swap(group.others);
  }
  files.takeInto(slots);
  return out;
}

// Files the walk listed and no reader could open: where the folder that held one is gone, the
// highest folder gone is noted with the folders not checked, as removed during the scan. Returns
// those folders.
std::vector<std::string> noteRemovedFolders(const std::vector<size_t>& unread,
                                            WalkListing& walked) {
  std::vector<std::string> removed;
  for (size_t i : unread) {
    const std::string path(walked.files.pathOf(i));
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
void dropRemoved(const WalkedFiles& files, std::vector<IndexGroup>& groups,
                 const std::vector<std::string>& removed,
                 const std::vector<std::string>& keepFolders) {
  if (removed.empty()) return;
  auto gone = [&](size_t i) {
    return std::any_of(removed.begin(), removed.end(), [&](const std::string& r) {
      return platform::isInside(files.pathOf(i), r);
    });
  };
  std::vector<IndexGroup> kept;
  kept.reserve(groups.size());
  for (IndexGroup& group : groups) {
    if (!gone(group.keeper) && std::none_of(group.others.begin(), group.others.end(), gone)) {
      kept.push_back(std::move(group));
      continue;
    }
    Members members = std::move(group.others);
    members.push_back(group.keeper);
    std::erase_if(members, gone);
    if (members.size() >= 2) kept.push_back(exactGroup(files, members, keepFolders));
  }
  groups = std::move(kept);
}

// Digests every bucket on one pool of readers, many buckets at once, and returns the exact groups
// in bucket order, each made as soon as its bucket is done while the readers work on the others.
// What the caller sees stays as if buckets were taken one by one in order: the cancellation test
// and the progress text of bucket i come, on this thread, before any file of bucket i is read,
// and a bucket is not read once cancellation was seen. The test is also asked while the readers
// work; once it returns true each reader stops within one read chunk.
std::vector<IndexGroup> digestBuckets(const WalkedFiles& files, const Buckets& buckets,
                                      const std::vector<std::string>& keepFolders,
                                      const Progress& progress, const Stop& cancelled,
                                      std::vector<size_t>& unread) {
  std::vector<std::pair<size_t, IndexGroup>> made;  // (bucket, group) in order of completion
  if (buckets.list.empty()) return {};
  // Before the pool: its readers, abandoned on a throw, write into head states until it is gone.
  std::unordered_map<size_t, Flight> flights;
  const auto workers = static_cast<unsigned>(std::min<size_t>(workerCount(), buckets.files.size()));
  std::optional<DigestPool> readers(std::in_place, workers);
  DigestPool& pool = *readers;
  const size_t ahead = kJobsAheadPerWorker * workers;
  const int64_t bytesAhead = kBytesAheadPerWorker * workers;
  int64_t bytesOut = 0;  // of the jobs submitted and not yet collected
  const size_t n = buckets.list.size();
  size_t next = 0;
  size_t finished = 0;

  auto makeGroups = [&](size_t b, Flight& flight) {
    const Bucket& bucket = buckets.list[b];
    for (Members& group : flight.contentGroups) {
      for (size_t& pos : group) pos = buckets.file(bucket, pos);
      made.emplace_back(b, exactGroup(files, group, keepFolders));
    }
    flights.erase(b);
    ++finished;
  };
  auto headsDone = [&](size_t b, Flight& flight) {
    const Bucket& bucket = buckets.list[b];
    Members all(bucket.count);
    for (size_t pos = 0; pos < all.size(); ++pos) {
      all[pos] = pos;
      if (!flight.heads[pos]) unread.push_back(buckets.file(bucket, pos));
    }
    for (Members& group : splitByDigest(all, flight.heads)) {
      // The head covered the whole file.
      if (bucket.size <= kHeadBytes) flight.contentGroups.push_back(std::move(group));
      else flight.headGroups.push_back(std::move(group));
    }
    flight.heads = {};
    if (flight.headGroups.empty()) return true;
    // Only the files read whole need their head's state.
    std::vector<bool> needed(bucket.count, false);
    for (const Members& group : flight.headGroups)
      for (size_t pos : group) needed[pos] = true;
    for (size_t pos = 0; pos < flight.headStates.size(); ++pos)
      if (!needed[pos]) flight.headStates[pos].reset();
    flight.whole.resize(bucket.count);
    for (const Members& group : flight.headGroups) {
      for (size_t pos : group) {
        Hashing::Request whole;
        whole.expectedSize = bucket.size;
        whole.from = pos < flight.headStates.size() ? &flight.headStates[pos] : nullptr;
        pool.submit(b, tagOf(b, true, pos), files.cPathOf(buckets.file(bucket, pos)), whole);
      }
      flight.wholeLeft += group.size();
      bytesOut += bucket.size * static_cast<int64_t>(group.size());
    }
    return false;
  };
  auto wholeDone = [&](size_t b, Flight& flight) {
    const Bucket& bucket = buckets.list[b];
    for (const Members& group : flight.headGroups) {
      for (size_t pos : group)
        if (!flight.whole[pos]) unread.push_back(buckets.file(bucket, pos));
      for (Members& part : splitByDigest(group, flight.whole))
        flight.contentGroups.push_back(std::move(part));
    }
  };

  while (finished < n) {
    while (next < n && (pool.outstanding() < ahead || bytesOut < bytesAhead)) {
      if (stopped(cancelled)) throw ZwilError("Scan cancelled.");
      if (progress && (next + 1) % kProgressEvery == 0)
        progress("Comparing files\u2026 " + std::to_string(next + 1) + "/" + std::to_string(n));
      const Bucket& bucket = buckets.list[next];
      // The map's nodes stay put, so the jobs may point into them.
      Flight& flight = flights[next];
      flight.heads.resize(bucket.count);
      flight.headsLeft = bucket.count;
      // A head that is not the whole file keeps its state; sized before any job points into it.
      if (bucket.size > kHeadBytes) flight.headStates.resize(bucket.count);
      for (size_t pos = 0; pos < bucket.count; ++pos) {
        Hashing::Request head;
        head.limit = kHeadBytes;
        head.expectedSize = bucket.size;
        head.keep = flight.headStates.empty() ? nullptr : &flight.headStates[pos];
        pool.submit(next, tagOf(next, false, pos), files.cPathOf(buckets.file(bucket, pos)), head);
      }
      bytesOut += std::min(bucket.size, kHeadBytes) * static_cast<int64_t>(bucket.count);
      ++next;
    }
    std::vector<DigestPool::Done> collected = pool.collect(kCancelPoll);
    if (stopped(cancelled)) throw ZwilError("Scan cancelled.");  // the pool abandons its reads
    for (DigestPool::Done& done : collected) {
      const size_t b = static_cast<size_t>(done.tag >> 33);
      const bool whole = (done.tag >> 32) & 1;
      const size_t pos = static_cast<size_t>(done.tag & 0xffffffffu);
      const Bucket& bucket = buckets.list[b];
      Flight& flight = flights.at(b);
      bytesOut -= whole ? bucket.size : std::min(bucket.size, kHeadBytes);
      if (!whole) {
        flight.heads[pos] = std::move(done.digest);
        if (--flight.headsLeft == 0 && headsDone(b, flight)) makeGroups(b, flight);
      } else {
        flight.whole[pos] = std::move(done.digest);
        if (--flight.wholeLeft == 0) {
          wholeDone(b, flight);
          makeGroups(b, flight);
        }
      }
    }
  }
  // The readers end, and their read buffers go, before the groups are copied into their order.
  readers.reset();
  // Bucket order, as if the buckets had been done one by one.
  std::stable_sort(made.begin(), made.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<IndexGroup> groups;
  groups.reserve(made.size());
  for (auto& [b, group] : made) groups.push_back(std::move(group));
  return groups;
}

}  // namespace

void sortAndNumber(std::vector<DupGroup>& groups) {
  // Positions are sorted, by keys worked out once, and each group then moved into its place
  // along the permutation's cycles: no second list of groups, which are large, is ever held.
  const size_t n = groups.size();
  std::vector<std::pair<bool, int64_t>> keys(n);  // (similar, bytes reclaimed)
  for (size_t i = 0; i < n; ++i)
    keys[i] = {groups[i].kind != DupGroup::Kind::exact, groups[i].reclaimBytes()};
  std::vector<size_t> from(n);  // from[i]: the group that goes to position i
  for (size_t i = 0; i < n; ++i) from[i] = i;
  std::stable_sort(from.begin(), from.end(), [&](size_t a, size_t b) {
    if (keys[a].first != keys[b].first) return !keys[a].first;
    return keys[a].second > keys[b].second;
  });
  for (size_t start = 0; start < n; ++start) {
    if (from[start] == start) continue;
    DupGroup held = std::move(groups[start]);
    size_t at = start;
    while (from[at] != start) {
      const size_t next = from[at];
      groups[at] = std::move(groups[next]);
      from[at] = at;
      at = next;
    }
    groups[at] = std::move(held);
    from[at] = at;
  }
  for (size_t i = 0; i < n; ++i) groups[i].id = static_cast<int64_t>(i + 1);
}

ScanResult find(const std::vector<std::string>& roots, const FindOptions& options,
                const Progress& progress, const Stop& cancelled) {
  if (progress) progress("Listing files\u2026");
  WalkListing walked = walkListing(roots, options.scan, cancelled);

  std::vector<std::string> keepFolders;
  keepFolders.reserve(options.keepIn.size());
  for (const std::string& folder : options.keepIn) keepFolders.push_back(Scanner::canonical(folder));

  std::vector<size_t> unread;
  std::vector<IndexGroup> exact = digestBuckets(walked.files, sizeBuckets(walked.files),
                                                keepFolders, progress, cancelled, unread);
  // A folder removed while its files were read: named, and none of its files offered.
  dropRemoved(walked.files, exact, noteRemovedFolders(unread, walked), keepFolders);

  std::vector<DupGroup> similar;
  if (options.similarImages) {
    const int similarity = static_cast<int>(std::clamp<int64_t>(
        options.similarity, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    std::vector<bool> extras(walked.files.size(), false);
    for (const IndexGroup& group : exact)
      for (size_t i : group.others) extras[i] = true;
    // The image stage looks at every file; similar groups copy their members, as an exact
    // group's keeper may be in one too.
    std::vector<FileEntry> all;
    all.reserve(walked.files.size());
    for (size_t i = 0; i < walked.files.size(); ++i) all.push_back(walked.files.entry(i));
    similar = Similar::similarStage(all, extras, keepFolders, similarity, progress, cancelled);
  }

  std::vector<DupGroup> groups = takeGroups(walked.files, exact, similar.size());
  std::vector<IndexGroup>().swap(exact);
  std::move(similar.begin(), similar.end(), std::back_inserter(groups));
  std::vector<DupGroup>().swap(similar);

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
