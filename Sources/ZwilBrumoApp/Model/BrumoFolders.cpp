// BrumoModel: the folders chosen for the next file scan.
#include <fcntl.h>

#include <algorithm>

#include "OstraCore/OstraL.h"
#include "Platform/Descriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/PicturesFolder.h"
#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"

namespace zwil {

using ostra::ostraL;

void BrumoModel::addFolder() {
  if (!prompts_.chooseFolders) return;
  const std::vector<std::string> chosen = prompts_.chooseFolders(
      ostraL("Choose folders to check for duplicates. Nothing is changed until you confirm.",
             "Chọn thư mục để tìm file trùng. Không có gì bị thay đổi cho tới khi bạn xác nhận."));
  if (!chosen.empty()) setFolders(chosen);
}

void BrumoModel::setFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> list = folders_;
  for (const std::string& folder : folders)
    if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
  setFoldersList(std::move(list));
  saveFolders();
}

void BrumoModel::removeFolder(const std::string& folder) {
  std::vector<std::string> list = folders_;
  std::erase(list, folder);
  setFoldersList(std::move(list));
  saveFolders();
}

void BrumoModel::toggleFolder(const std::string& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) removeFolder(folder);
  else setFolders({folder});
}

void BrumoModel::saveFolders() { AppOptions::setSavedFolders(AppOptions::joinFolders(folders_)); }

std::vector<BrumoModel::QuickFolder> BrumoModel::quickFolders() {
  // Read afresh on each call through the one reader of user-dirs.dirs, the same that finds the
  // photo library, so the Pictures card and the photo library never disagree.
  return {
      {ostraL("Downloads", "Tải về"), platform::userDir("XDG_DOWNLOAD_DIR", "Downloads")},
      {ostraL("Desktop", "Màn hình nền"), platform::userDir("XDG_DESKTOP_DIR", "Desktop")},
      {ostraL("Documents", "Tài liệu"), platform::userDir("XDG_DOCUMENTS_DIR", "Documents")},
      {ostraL("Pictures", "Ảnh"), platform::userDir("XDG_PICTURES_DIR", "Pictures")},
  };
}

std::optional<int64_t> BrumoModel::shallowCount(const std::string& folder) {
  // A folder reached through a link counts too: the user chose it by that name.
  const platform::Descriptor dir =
      platform::Descriptor::opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.open()) return std::nullopt;
  platform::FolderListing listing;
  if (listing.read(dir.get()) != 0) return std::nullopt;
  int64_t count = 0;
  for (const platform::FolderListing::Entry& entry : listing.entries())
    if (!entry.name.starts_with('.')) ++count;
  return count;
}

}  // namespace zwil
