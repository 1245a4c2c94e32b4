#include "ZwilBrumoApp/Model/Session.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>

#include "OstraCore/OstraL.h"
#include "Platform/Descriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/PicturesFolder.h"
#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Model/Prompts.h"

namespace zwil {

using ostra::ostraL;

namespace {

std::vector<std::string> existing(const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) kept.push_back(path);
  }
  return kept;
}

void save(const std::vector<std::string>& folders) {
  AppOptions::setSavedFolders(AppOptions::joinFolders(folders));
}

}  // namespace

Session::Session(const Prompts& prompts, QObject* parent)
    : QObject(parent),
      prompts_(prompts),
      folders_(existing(AppOptions::splitFolders(AppOptions::savedFolders()))) {}

bool Session::similar() const { return AppOptions::similar(); }

void Session::setSimilar(bool value) {
  AppOptions::setSimilar(value);
  emit similarChanged();
}

double Session::minSizeMB() const { return AppOptions::minSizeMB(); }

void Session::setMinSizeMB(double value) {
  AppOptions::setMinSizeMB(value);
  emit minSizeMBChanged();
}

std::string Session::savedFolders() const { return AppOptions::savedFolders(); }

void Session::fillFromRoots(const std::vector<std::string>& roots) {
  if (!folders_.empty()) return;
  folders_ = existing(roots);
  if (!folders_.empty()) emit foldersChanged();
}

void Session::setList(std::vector<std::string> folders) {
  folders_ = std::move(folders);
  emit foldersChanged();
}

void Session::addFolder() {
  if (!prompts_.chooseFolders) return;
  const std::vector<std::string> chosen = prompts_.chooseFolders(
      ostraL("Choose folders to check for duplicates. Nothing is changed until you confirm.",
             "Chọn thư mục để tìm file trùng. Không có gì bị thay đổi cho tới khi bạn xác nhận."));
  if (!chosen.empty()) setFolders(chosen);
}

void Session::setFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> list = folders_;
  for (const std::string& folder : folders)
    if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
  setList(std::move(list));
  save(folders_);
}

void Session::removeFolder(const std::string& folder) {
  std::vector<std::string> list = folders_;
  std::erase(list, folder);
  setList(std::move(list));
  save(folders_);
}

void Session::toggleFolder(const std::string& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) removeFolder(folder);
  else setFolders({folder});
}

std::vector<Session::QuickFolder> Session::quickFolders() {
  // Read afresh on each call through the one reader of user-dirs.dirs, the same that finds the
  // photo library, so the Pictures card and the photo library never disagree.
  return {
      {ostraL("Downloads", "Tải về"), platform::userDir("XDG_DOWNLOAD_DIR", "Downloads")},
      {ostraL("Desktop", "Màn hình nền"), platform::userDir("XDG_DESKTOP_DIR", "Desktop")},
      {ostraL("Documents", "Tài liệu"), platform::userDir("XDG_DOCUMENTS_DIR", "Documents")},
      {ostraL("Pictures", "Ảnh"), platform::userDir("XDG_PICTURES_DIR", "Pictures")},
  };
}

std::optional<int64_t> Session::shallowCount(const std::string& folder) {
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
