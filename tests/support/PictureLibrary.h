#pragma once
// A real photo library for the photo actions: a Pictures folder inside a temporary home
// (ZWILBRUMO_PHOTOS_LIBRARY points at it while the object lives) with the access already granted,
// holding pictures written by libvips. Every picture it writes carries one creation date, the
// library's own time when made (XMP xmp:CreateDate, to the millisecond): copies and pictures of
// one seed are one shot however long the machine takes to write them, and a year or a span of
// recent days still finds them.

#include <filesystem>
#include <string>

#include "support/ScopedEnv.h"

namespace testing_support {

class PictureLibrary {
 public:
  // `root` is the temporary home's root; the library is root/Pictures.
  explicit PictureLibrary(const std::filesystem::path& root);
  ~PictureLibrary();
  PictureLibrary(const PictureLibrary&) = delete;
  PictureLibrary& operator=(const PictureLibrary&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  // Writes a picture of blocks drawn from `seed` (different seeds look nothing alike), stamped
  // with the library's creation date, and returns its path.
  std::string picture(const std::string& name, int seed, int width = 320, int height = 240) const;
  // A byte-for-byte copy of the picture `from` under the name `to`; returns its path.
  std::string copy(const std::string& from, const std::string& to) const;
  // Two groups of identical pictures and one alone: a.jpg twice, b.png three times, c.jpg.
  void twoGroups() const;

 private:
  std::filesystem::path folder_;
  ScopedEnv variable_;
  std::string createDate_;
};

}  // namespace testing_support
