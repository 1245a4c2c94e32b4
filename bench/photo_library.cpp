// Times the photo library over a folder of pictures (bench/make_photo_library.cpp writes one):
// the first fetch, which builds the catalogue; the second, of the unchanged library, against
// the engine's walk of the same folder; and the similar-image prints of the file scan over the
// same pictures. One run, on a scratch data folder; the machine's load is printed with the
// figures, since it is shared.
//
// usage: photo_library DIR

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Similar/PrintPool.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/Walk/Scanner.h"

namespace fs = std::filesystem;
using namespace zwil;

namespace {

// Short timings on a shared machine: the median of several runs.
constexpr int kRepeats = 9;

template <typename F>
double median(F&& f) {
  std::vector<double> t;
  for (int i = 0; i < kRepeats; ++i) t.push_back(secondsOf(f));
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: photo_library DIR\n");
    return 2;
  }
  const std::string library = fs::canonical(argv[1]).string();
  std::string scratch = (fs::temp_directory_path() / "zwil-photo-bench-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  ::setenv("ZWILBRUMO_PHOTOS_LIBRARY", library.c_str(), 1);
  ::setenv("ZWILBRUMO_HOME", scratch.c_str(), 1);

  std::printf("library %s, %u workers, load before: %s\n", library.c_str(),
              PrintPool::workersFor(1000), loadAverage().c_str());
  size_t photos = 0;
  const double first = secondsOf([&] {
    photos = PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt).size();
  });
  std::printf("first fetch:  %zu photos in %.2f s = %.0f photos/s (load %s)\n", photos, first,
              static_cast<double>(photos) / first, loadAverage().c_str());

  const double second =
      median([] { PhotoLibrary::fetch(ZwilStore::defaultBase(), std::nullopt, std::nullopt); });
  ScanOptions options;
  options.kinds = std::set<FileEntry::Kind>{FileEntry::Kind::image, FileEntry::Kind::other};
  std::vector<std::string> images;
  const double walk = median([&] {
    images.clear();
    for (const FileEntry& e : Scanner::walk({library}, options).files)
      if (e.kind == FileEntry::Kind::image) images.push_back(e.path);
  });
  std::printf("second fetch: %.4f s; walk of the same folder: %.4f s; ratio %.2f (medians of %d)\n",
              second, walk, second / walk, kRepeats);

  const double prints = secondsOf([&] {
    PrintPool pool(PrintPool::workersFor(images.size()));
    std::vector<std::future<PrintPool::Result>> results;
    results.reserve(images.size());
    for (const std::string& p : images) results.push_back(pool.submit(p));
    for (auto& r : results) r.get();
  });
  std::printf("file-scan prints: %zu pictures in %.2f s = %.0f pictures/s; first fetch / prints "
              "speed %.2f (load %s)\n",
              images.size(), prints, static_cast<double>(images.size()) / prints,
              (static_cast<double>(photos) / first) / (static_cast<double>(images.size()) / prints),
              loadAverage().c_str());
  fs::remove_all(scratch);
  return 0;
}
