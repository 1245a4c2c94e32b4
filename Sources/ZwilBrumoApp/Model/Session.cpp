#include "ZwilBrumoApp/Model/Session.h"

#include <algorithm>
#include <filesystem>

#include "OstraCore/OstraL.h"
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

}  // namespace zwil
