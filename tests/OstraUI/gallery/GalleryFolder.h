#pragma once
// Where the gallery writes its pictures: <build>/gallery/<appearance>-<language>/, or under
// OSTRAUI_GALLERY_DIR (a run without write access to the build folder).

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ostra_test {

inline std::string galleryVariable(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

inline std::filesystem::path galleryFolder() {
  return std::filesystem::path(galleryVariable("OSTRAUI_GALLERY_DIR", OSTRAUI_GALLERY_DIR)) /
         (galleryVariable("OSTRA_APPEARANCE", "system") + "-" + galleryVariable("LANGUAGE", "default"));
}

}  // namespace ostra_test
