#include "ZwilBrumoApp/Model/BrumoModel.h"

#include <filesystem>

#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilCore/Actions/ZwilActions.h"

namespace zwil {

namespace {

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::vector<std::string> existing(const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const std::string& path : paths)
    if (exists(path)) kept.push_back(path);
  return kept;
}

}  // namespace

BrumoModel::BrumoModel(Prompts prompts, const ostra::ActionRegistry* actions, QObject* parent)
    : QObject(parent),
      prompts_(std::move(prompts)),
      actions_(actions ? *actions : ZwilActions::registry(), this) {
  const ZwilStore store(ZwilStore::defaultBase());
  for (auto& entry : store.journals()) history_.push_back(std::move(entry.second));

  // Saved folders that no longer exist are left out, but stay saved until the list next changes.
  folders_ = existing(AppOptions::splitFolders(AppOptions::savedFolders()));

  result_ = store.load("latest");
  indexSizes();
  if (result_) {
    resetSelection(*result_);
    if (folders_.empty()) folders_ = existing(result_->roots);
  }
  photoScan_ = store.loadPhotos("latest");
  startBridge();
}

BrumoModel::~BrumoModel() {
  cancelFlag_->cancel();
  if (scanWorker_.joinable()) scanWorker_.join();
}

bool BrumoModel::similar() const { return AppOptions::similar(); }

void BrumoModel::setSimilar(bool value) {
  AppOptions::setSimilar(value);
  emit similarChanged();
}

double BrumoModel::minSizeMB() const { return AppOptions::minSizeMB(); }

void BrumoModel::setMinSizeMB(double value) {
  AppOptions::setMinSizeMB(value);
  emit minSizeMBChanged();
}

std::string BrumoModel::savedFolders() const { return AppOptions::savedFolders(); }

void BrumoModel::setFilter(int value) {
  filter_ = value;
  emit filterChanged();
}

void BrumoModel::setPhotoYear(std::string value) {
  photoYear_ = std::move(value);
  emit photoYearChanged();
}

void BrumoModel::setIncludePhotos(bool value) {
  includePhotos_ = value;
  emit includePhotosChanged();
}

void BrumoModel::setToast(std::optional<std::string> value) {
  toast_ = std::move(value);
  emit toastChanged();
}

void BrumoModel::setFoldersList(std::vector<std::string> folders) {
  folders_ = std::move(folders);
  emit foldersChanged();
}

void BrumoModel::setScanning(bool value) {
  scanning_ = value;
  emit scanningChanged();
}

void BrumoModel::setStatus(std::string value) {
  status_ = std::move(value);
  emit statusChanged();
}

void BrumoModel::setResult(std::optional<ScanResult> value) {
  result_ = std::move(value);
  indexSizes();
  emit resultChanged();
}

void BrumoModel::indexSizes() {
  sizeByPath_.clear();
  selectedBytes_.reset();
  if (!result_) return;
  // A path in two groups counts once for each.
  for (const DupGroup& group : result_->groups) {
    int64_t& keeper = sizeByPath_[group.keeper.path];
    keeper = addBytes(keeper, group.keeper.size);
    for (const FileEntry& other : group.others) {
      int64_t& bytes = sizeByPath_[other.path];
      bytes = addBytes(bytes, other.size);
    }
  }
}

void BrumoModel::setRemove(std::set<std::string> value) {
  remove_ = std::move(value);
  selectedBytes_.reset();
  emit removeChanged();
}

void BrumoModel::reloadHistory() {
  std::vector<ZwilStore::Journal> journals;
  for (auto& entry : ZwilStore(ZwilStore::defaultBase()).journals())
    journals.push_back(std::move(entry.second));
  history_ = std::move(journals);
  emit historyChanged();
}

void BrumoModel::setPhotoStatus(std::string value) {
  photoStatus_ = std::move(value);
  emit photoStatusChanged();
}

void BrumoModel::setPhotoNeedsAccess(bool value) {
  photoNeedsAccess_ = value;
  emit photoNeedsAccessChanged();
}

void BrumoModel::setPhotoBusy(bool value) {
  photoBusy_ = value;
  emit photoBusyChanged();
}

void BrumoModel::setPhotoScan(std::optional<PhotoScanResult> value) {
  photoScan_ = std::move(value);
  emit photoScanChanged();
}

std::set<std::string> BrumoModel::defaultSelection(const ScanResult& result) {
  std::set<std::string> ticked;
  for (const DupGroup& group : result.groups)
    if (group.kind == DupGroup::Kind::exact)
      for (const FileEntry& other : group.others) ticked.insert(other.path);
  return ticked;
}

void BrumoModel::resetSelection(const ScanResult& result) { setRemove(defaultSelection(result)); }

void BrumoModel::beep() const {
  if (prompts_.beep) prompts_.beep();
}

}  // namespace zwil
