#pragma once
// A real photo library for the tests: a temporary home whose Pictures folder holds pictures
// written by libvips, tagged by exiftool, with the access already granted.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Photos/PhotoAsset.h"
#include "ZwilCore/Engine/Similar/Bitmap.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace testing_support {

struct PhotoHome {
  PhotoHome();
  ~PhotoHome();
  PhotoHome(const PhotoHome&) = delete;
  PhotoHome& operator=(const PhotoHome&) = delete;

  // The path of `relative` in the library.
  std::string at(const std::string& relative) const { return (library / relative).string(); }

  TempHome home;
  // The library is the home's Pictures folder, not one named by the override.
  ScopedEnv noOverride{"ZWILBRUMO_PHOTOS_LIBRARY", nullptr};
  std::filesystem::path library;
};

// A picture of coloured blocks, different for every seed; the same seed at another size draws
// the same picture scaled.
zwil::Bitmap scene(int seed, int width, int height);

// Writes `scene(seed, width, height)` at `path` (format from the extension) and returns `path`.
std::string writePhoto(const std::string& path, int seed, int width = 320, int height = 240);

// True when exiftool is installed (tests that tag files skip without it).
bool canTag();
// Runs exiftool once for all files: each entry is a file and the tag arguments for it.
void tag(const std::vector<std::pair<std::string, std::vector<std::string>>>& files);

// An XMP sidecar holding the rating.
void writeSidecar(const std::string& path, int rating);

// The assets by file name; fails the test on two assets with one name.
std::map<std::string, zwil::PhotoAsset> byName(const std::vector<zwil::PhotoAsset>& assets);

}  // namespace testing_support
