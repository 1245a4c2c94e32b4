#include "ZwilBrumoApp/Model/FolderFacts.h"

#include "Platform/FileFacts.h"
#include "Platform/UserFolders.h"

namespace zwil::FolderFacts {

bool isFolder(const std::string& path) {
  platform::FileFacts facts;
  return platform::fileFacts(path, facts, /*followLinks=*/true) == 0 &&
         facts.type == platform::FileType::directory;
}

std::string homeFolder() { return platform::homeFolder(); }

}  // namespace zwil::FolderFacts
