// One cold index of a photo library: a fresh data folder, one fetch that builds the catalogue
// (every photo read on the print workers), then the data folder is removed. Run once per process
// by bench/image_stress.sh, so every run starts libvips anew.
//
// usage: photo_index_cold DIR

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: photo_index_cold DIR\n");
    return 2;
  }
  const std::string library = fs::canonical(argv[1]).string();
  std::string scratch = (fs::temp_directory_path() / "zwil-index-cold-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return 1;
  ::setenv("ZWILBRUMO_PHOTOS_LIBRARY", library.c_str(), 1);
  ::setenv("ZWILBRUMO_HOME", scratch.c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  const std::size_t photos =
      zwil::PhotoLibrary::fetch(zwil::ZwilStore::defaultBase(), std::nullopt, std::nullopt).size();
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu photos in %.2f s\n", photos, took);
  fs::remove_all(scratch);
  return photos > 0 ? 0 : 1;
}
