// BrumoModel: the folders chosen for the next file scan.
#include <dirent.h>

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>

#include "OstraCore/OstraL.h"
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
  // Qt reads the XDG user folders (user-dirs.dirs) afresh on each call and falls back to the
  // folder of that name in the home folder, so every entry has a location.
  const auto at = [](QStandardPaths::StandardLocation location) {
    return QFile::encodeName(QStandardPaths::writableLocation(location)).toStdString();
  };
  return {
      {ostraL("Downloads", "Tải về"), at(QStandardPaths::DownloadLocation)},
      {ostraL("Desktop", "Màn hình nền"), at(QStandardPaths::DesktopLocation)},
      {ostraL("Documents", "Tài liệu"), at(QStandardPaths::DocumentsLocation)},
      {ostraL("Pictures", "Ảnh"), at(QStandardPaths::PicturesLocation)},
  };
}

std::optional<int64_t> BrumoModel::shallowCount(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  int64_t count = 0;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(dir);
  return count;
}

}  // namespace zwil
