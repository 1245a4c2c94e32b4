#pragma once
// Opening the library's catalogue for one operation (internal): the data folder is created when
// missing and must be trusted like every file of the store (another user's catalogue could
// steer a deletion or read the user's photo list), and work that finds the catalogue broken part
// way runs once more on the rebuilt one.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "Platform/AtomicFile.h"
#include "Platform/PhotoCatalogue.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

// Runs `work(catalogue)` on the catalogue in `dataFolder` and returns its result. Throws
// ZwilError when the catalogue cannot be opened; passes on what `work` throws.
template <typename Work>
auto withCatalogue(const std::filesystem::path& dataFolder, Work&& work) {
  const std::string file = catalogueFile(dataFolder);
  try {
    platform::createFolders(file.substr(0, file.rfind('/')));
  } catch (const std::exception& e) {
    throw ZwilError(e.what());
  }
  DataFolder::requireTrusted(file.substr(0, file.rfind('/')), true);
  for (const char* suffix : {"", "-wal", "-shm"}) DataFolder::requireTrustedFile(file + suffix);
  std::unique_ptr<platform::PhotoCatalogue> catalogue;
  try {
    catalogue = std::make_unique<platform::PhotoCatalogue>(file);
  } catch (const std::exception& e) {
    throw ZwilError(e.what());
  }
  for (int attempt = 1;; ++attempt) {
    try {
      return work(*catalogue);
    } catch (const platform::CatalogueReset& e) {
      if (attempt == 2) throw ZwilError(e.what());
    } catch (const ZwilError&) {
      throw;
    } catch (const std::runtime_error& e) {
      throw ZwilError(e.what());
    }
  }
}

}  // namespace zwil::PhotoLibrary
