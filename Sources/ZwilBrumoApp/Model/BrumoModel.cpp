#include "ZwilBrumoApp/Model/BrumoModel.h"

#include <filesystem>

#include "OstraCore/ActionRegistry.h"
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

// A cleanup that has not been undone and finished after the scan was saved moved files of that
// scan: the window then starts as it was left right after the cleanup, without the result.
bool cleanedSince(const ScanResult& scan, const std::vector<ZwilStore::Journal>& history) {
  for (const ZwilStore::Journal& journal : history)
    if (!journal.undone) return journal.created > scan.created;  // newest first
  return false;
}

}  // namespace

BrumoModel::BrumoModel(Prompts prompts, const ostra::ActionRegistry* actions, QObject* parent)
    : BrumoModel(Setup{std::move(prompts), actions}, parent) {}

BrumoModel::BrumoModel(Setup setup, QObject* parent)
    : QObject(parent),
      prompts_(std::move(setup.prompts)),
      store_(std::move(setup.dataFolder)),
      ownActions_(setup.actions ? std::nullopt
                                : std::optional(ZwilActions::appRegistry(prompts_.photos, store_))),
      actions_(setup.actions ? *setup.actions : *ownActions_),
      results_(new ResultsModel(*this)),
      shownResults_(new ResultsFilterModel(this)),
      jobs_(this) {
  shownResults_->setSourceModel(results_);
  history_ = journalsOf(store_);

  // Saved folders that no longer exist are left out, but stay saved until the list next changes.
  folders_ = existing(AppOptions::splitFolders(AppOptions::savedFolders()));

  result_ = store_.load("latest");
  if (result_ && cleanedSince(*result_, history_)) result_.reset();
  indexSizes();
  if (result_) {
    resetSelection(*result_);
    if (folders_.empty()) folders_ = existing(result_->roots);
  }
  photoScan_ = store_.loadPhotos("latest");
  startBridge();
}

BrumoModel::~BrumoModel() = default;

void BrumoModel::setBusy(bool value) {
  busy_ = value;
  emit busyChanged();
}

void BrumoModel::runAction(std::string name, ostra::JSONValue::Object arguments,
                           std::function<void(bool ok, const std::string& text)> done) {
  jobs_.run([&registry = actions_, name = std::move(name), arguments = std::move(arguments)](
                const CancelFlag&) { return registry.run(name, arguments).text; },
            [done](std::string text) { done(true, text); },
            [done](const std::string& message) { done(false, message); });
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
  shownResults_->setFilter(value == 1   ? GroupFilter::identical
                           : value == 2 ? GroupFilter::similar
                                        : GroupFilter::all);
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
  results_->resultAboutToChange();
  auto previous = std::make_shared<std::optional<ScanResult>>(std::move(value));
  previous->swap(result_);
  results_->resultChanged();
  indexSizes();
  emit resultChanged();
  release(std::move(previous));
}

void BrumoModel::release(std::shared_ptr<void> held) {
  jobs_.run([held = std::move(held)](const CancelFlag&) mutable { held.reset(); }, [] {},
            [](const std::string&) {});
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
  results_->ticksReset();
  emit removeChanged();
}

std::vector<ZwilStore::Journal> BrumoModel::journalsOf(const ZwilStore& store) {
  std::vector<ZwilStore::Journal> journals;
  for (auto& entry : store.journals()) journals.push_back(std::move(entry.second));
  return journals;
}

void BrumoModel::setHistory(std::vector<ZwilStore::Journal> value) {
  auto previous = std::make_shared<std::vector<ZwilStore::Journal>>(std::move(value));
  previous->swap(history_);
  emit historyChanged();
  release(std::move(previous));
}

void BrumoModel::reloadHistory() { setHistory(journalsOf(store_)); }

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

void BrumoModel::resetSelection(const ScanResult& result) {
  if (!busy_) setRemove(defaultSelection(result));
}

void BrumoModel::beep() const {
  if (prompts_.beep) prompts_.beep();
}

}  // namespace zwil
