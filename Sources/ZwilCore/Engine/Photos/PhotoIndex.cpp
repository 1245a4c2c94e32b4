#include "ZwilCore/Engine/Photos/PhotoIndex.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_map>

#include "Platform/Ascii.h"
#include "Platform/PhotoCatalogue.h"
#include "Platform/PhotoMetadata.h"
#include "ZwilCore/Engine/Photos/PhotoIdentifier.h"
#include "ZwilCore/Engine/Photos/PhotoReader.h"
#include "ZwilCore/Engine/Similar/ImageReader.h"
#include "ZwilCore/Engine/Similar/PrintPool.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoIndex {

namespace {

struct Key {
  int64_t device;
  uint64_t inode;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  size_t operator()(const Key& k) const { return std::hash<uint64_t>{}(k.inode * 31 + static_cast<uint64_t>(k.device)); }
};

bool isSidecar(const std::string& path) {
  if (path.size() < 4) return false;
  return platform::asciiLower(std::string_view(path).substr(path.size() - 4)) == ".xmp";
}

// The sidecars of the photo that the walk found, most specific first.
std::vector<std::string> sidecarsOf(const std::string& path,
                                    const std::unordered_map<std::string, double>& sidecars) {
  std::vector<std::string> found;
  for (std::string& c : platform::sidecarCandidates(path))
    if (sidecars.contains(c)) found.push_back(std::move(c));
  return found;
}

// Photos read are written to the catalogue this many at a time: one transaction each, few enough
// that a long first indexing keeps nearly all its work when it dies.
constexpr size_t kBatch = 100;

struct Job {
  const FileEntry* entry;
  std::string id;
  std::vector<std::string> sidecars;
  std::optional<double> sidecarMillis;
};

}  // namespace

bool unchangedSince(const platform::CataloguePhoto& row, const FileEntry& e) {
  // The change time catches a rewrite that put the modification time back; a row without one (an
  // older catalogue), or a walk that could not give one, is read again.
  return row.size == e.size && row.modifiedMillis == millisOf(e.modified) && e.exactTimes &&
         row.changedNanos == e.exactTimes->changedNs;
}

namespace {

// What refresh did: its counts and, when it wrote nothing and was asked to keep them, the rows it
// read, which are then the whole catalogue.
struct Updated {
  Counts counts;
  std::optional<std::vector<platform::CataloguePhoto>> unchanged;
};

Updated update(platform::PhotoCatalogue& catalogue, const std::string& library,
               const Stop& cancelled, bool keepRows) {
  ScanOptions options;
  options.kinds = std::set<FileEntry::Kind>{FileEntry::Kind::image, FileEntry::Kind::other};
  const WalkResult walked = Scanner::walk({library}, options, cancelled);

  std::unordered_map<std::string, double> sidecars;
  for (const FileEntry& e : walked.files)
    if (e.kind == FileEntry::Kind::other && isSidecar(e.path)) sidecars.emplace(e.path, millisOf(e.modified));

  // The rows stay where the catalogue put them; the table and the marks refer to them by
  // position, so an unchanged library hands the same list on without moving a row.
  std::vector<platform::CataloguePhoto> rows = catalogue.facts(library);
  std::unordered_map<Key, size_t, KeyHash> known;
  known.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) known.emplace(Key{rows[i].device, rows[i].inode}, i);

  // Rows read while a module could not be loaded are read again once it loads. The modules are
  // asked only when such a row exists: an unchanged library loads neither.
  const bool imagesNow = std::ranges::any_of(rows, &platform::CataloguePhoto::readWithoutImages) &&
                         ImageReader::ready();
  const bool metadataNow =
      std::ranges::any_of(rows, &platform::CataloguePhoto::readWithoutMetadata) &&
      platform::photoMetadataUnavailable().empty();
  const auto readFully = [&](const platform::CataloguePhoto& row) {
    return !(row.readWithoutImages && imagesNow) && !(row.readWithoutMetadata && metadataNow);
  };

  Updated updated;
  Counts& counts = updated.counts;
  platform::CatalogueChanges changes;
  std::vector<Job> jobs;
  std::vector<char> seen(rows.size(), 0);
  for (const FileEntry& e : walked.files) {
    if (e.kind != FileEntry::Kind::image) continue;
    ++counts.listed;
    const auto it = known.find(Key{e.device, e.inode});
    const platform::CataloguePhoto* row = it != known.end() ? &rows[it->second] : nullptr;
    if (row) seen[it->second] = 1;
    // No sidecar was walked, none can belong to this photo: its candidate names are not made.
    std::vector<std::string> side =
        sidecars.empty() ? std::vector<std::string>() : sidecarsOf(e.path, sidecars);
    std::optional<double> sideMillis;
    for (const std::string& s : side) {
      const double m = sidecars.at(s);
      sideMillis = sideMillis ? std::max(*sideMillis, m) : m;
    }
    if (row && unchangedSince(*row, e) && row->sidecarMillis == sideMillis && readFully(*row)) {
      if (row->path != e.path) {
        platform::CataloguePhoto moved = *row;
        moved.path = e.path;
        moved.filename = e.path.substr(e.path.rfind('/') + 1);
        changes.renames.push_back(std::move(moved));
      }
      continue;
    }
    std::string id = row ? row->id : photoIdentifier(e.device, e.inode, e.created);
    jobs.push_back({&e, std::move(id), std::move(side), sideMillis});
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!seen[i]) {
      changes.removals.emplace_back(rows[i].device, rows[i].inode);
      ++counts.dropped;
    }
  }

  // Read on worker threads; the calling thread watches for cancellation and writes what was read
  // in batches, so an indexing that dies part way (a reader that crashes, a kill) keeps what it
  // read and the next try reads only the rest.
  std::vector<std::optional<platform::CataloguePhoto>> results(jobs.size());
  std::vector<size_t> ready;  // finished jobs not yet taken by the calling thread; under mutex
  std::vector<char> done(jobs.size(), 0);  // calling thread only: 1 read, 2 read and written
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable progressed;
  bool wasCancelled = false;
  bool wroteBatch = false;
  size_t taken = 0;
  std::vector<size_t> batch;
  const auto writeBatch = [&] {
    platform::CatalogueChanges part;
    for (const size_t i : batch) {
      part.upserts.push_back(std::move(*results[i]));
      results[i].reset();
      done[i] = 2;
      ++counts.read;
    }
    batch.clear();
    catalogue.apply(library, part);
    wroteBatch = true;
  };
  {
    const unsigned workers = std::max(1u, PrintPool::workersFor(jobs.size()));
    std::vector<std::jthread> threads;
    if (!jobs.empty()) {
      for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
          for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const size_t i = next.fetch_add(1);
            if (i >= jobs.size()) return;
            results[i] = PhotoReader::read(*jobs[i].entry, jobs[i].id, jobs[i].sidecars);
            if (results[i]) results[i]->sidecarMillis = jobs[i].sidecarMillis;
            {
              const std::lock_guard lock(mutex);
              ready.push_back(i);
            }
            progressed.notify_one();
          }
        });
      }
    }
    try {
      // A batch written is followed by a look at the cancellation test, even after the last read.
      for (bool wrote = false;;) {
        if ((taken < jobs.size() || wrote) && stopped(cancelled)) {
          wasCancelled = true;
          stop = true;
          break;
        }
        if (taken == jobs.size()) break;
        wrote = false;
        {
          std::unique_lock lock(mutex);
          progressed.wait_for(lock, std::chrono::milliseconds(20), [&] { return !ready.empty(); });
          for (const size_t i : ready) {
            done[i] = 1;
            if (results[i]) batch.push_back(i);
          }
          taken += ready.size();
          ready.clear();
        }
        if (batch.size() >= kBatch) {
          writeBatch();
          wrote = true;
        }
      }
    } catch (...) {
      stop = true;
      throw;
    }
  }  // joins

  {
    const std::lock_guard lock(mutex);  // the jobs that ended while the loop stopped
    for (const size_t i : ready) done[i] = 1;
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (done[i] != 1) continue;
    if (results[i]) {
      changes.upserts.push_back(std::move(*results[i]));
      ++counts.read;
    } else {
      changes.removals.emplace_back(jobs[i].entry->device, jobs[i].entry->inode);
    }
  }
  if (wasCancelled) changes.removals.clear();  // keep what was read, judge the rest next time
  const bool nothingNew =
      !wroteBatch && changes.upserts.empty() && changes.renames.empty() && changes.removals.empty();
  // An unchanged library writes nothing (an empty catalogue still records its library).
  if (!nothingNew || rows.empty()) {
    catalogue.apply(library, changes);
  } else if (keepRows) {
    updated.unchanged = std::move(rows);
  }
  if (wasCancelled) throw ZwilError("Scan cancelled.");
  return updated;
}

}  // namespace

Counts refresh(platform::PhotoCatalogue& catalogue, const std::string& library,
               const Stop& cancelled) {
  return update(catalogue, library, cancelled, /*keepRows=*/false).counts;
}

std::vector<platform::CataloguePhoto> refreshedPhotos(platform::PhotoCatalogue& catalogue,
                                                      const std::string& library,
                                                      const Stop& cancelled) {
  std::optional<std::vector<platform::CataloguePhoto>> unchanged =
      update(catalogue, library, cancelled, /*keepRows=*/true).unchanged;
  if (!unchanged) return catalogue.photos();
  // The catalogue's own order: created date, then the path's bytes (paths are unique in it).
  // Positions are sorted and each row then moved once, not swapped about as the sort goes.
  std::vector<platform::CataloguePhoto>& rows = *unchanged;
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (rows[a].createdMillis != rows[b].createdMillis)
      return rows[a].createdMillis < rows[b].createdMillis;
    return rows[a].path < rows[b].path;
  });
  std::vector<platform::CataloguePhoto> sorted;
  sorted.reserve(rows.size());
  for (const size_t i : order) sorted.push_back(std::move(rows[i]));
  return sorted;
}

}  // namespace zwil::PhotoIndex
