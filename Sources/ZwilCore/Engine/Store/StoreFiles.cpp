#include "ZwilCore/Engine/Store/StoreFiles.h"

#include <dirent.h>

#include <system_error>

#include "Platform/AtomicFile.h"
#include "ZwilCore/Engine/Store/DataFolder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::StoreFiles {

namespace fs = std::filesystem;

std::vector<std::string> list(const fs::path& folder) {
  std::vector<std::string> names;
  if (!DataFolder::trusted(folder.parent_path(), true) || !DataFolder::trusted(folder, false))
    return names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

fs::path recordFile(const fs::path& folder, const std::string& id) {
  if (!namesFile(id)) throw ZwilError("Could not save \"" + id + "\": an id cannot hold \"/\".");
  try {
    for (int pass = 0; pass < 2; ++pass) {
      DataFolder::requireTrusted(folder.parent_path(), true);
      DataFolder::requireTrusted(folder, false);
      if (pass == 0) platform::createFolders(folder.string());
    }
  } catch (const std::system_error& e) {
    throw ZwilError(e.what());
  }
  return folder / (id + ".json");
}

fs::path writeRecord(const fs::path& folder, const std::string& id, std::string_view text,
                     bool durable) {
  fs::path file = recordFile(folder, id);
  try {
    platform::writeFileAtomically(file.string(), text, std::nullopt, durable);
  } catch (const std::system_error& e) {
    throw ZwilError(e.what());
  }
  return file;
}

}  // namespace zwil::StoreFiles
