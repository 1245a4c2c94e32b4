#pragma once
// The desktop application's one model: the chosen folders and options, the running file scan and
// its result, the selection of files to remove, the cleanup history, the photo-library state and
// the transient message. Views read its fields, listen to its change signals and act only through
// its operations; questions to the user go through its Prompts.
//
// Lives on the GUI thread: every field is read and written there. Work on files and the data
// folder (the file scan, cleanup and undo, actions for photo work and bridge requests) runs as
// Jobs on worker threads and comes back as queued calls; the destructor stops the workers and
// waits for them. While a cleanup or undo moves files, `busy` is true and the operations that
// would start another scan, cleanup or undo or change the selection do nothing.
//
// Every store the model reads or writes is the one data folder it was given.
//
// Operations are spread by concern: BrumoModel.cpp (start-up, fields, default selection),
// BrumoFolders.cpp (folders), BrumoScan.cpp (file scan), BrumoSelection.cpp (selection),
// BrumoCleanup.cpp (cleanup and undo), BrumoBridge.cpp (bridge service), BrumoPhotos.cpp (photo
// library).

#include <QObject>

class QTimer;

namespace ostra {
class ActionRegistry;
}

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/JSONValue.h"
#include "ZwilBrumoApp/Model/CancelFlag.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilBrumoApp/Model/Prompts.h"
#include "ZwilBrumoApp/Model/ResultsFilterModel.h"
#include "ZwilBrumoApp/Model/ResultsModel.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/Bridge/BridgeLinger.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

class BrumoModel : public QObject {
  Q_OBJECT

 public:
  // One of the standard folders offered as a quick choice.
  struct QuickFolder {
    std::string label;   // in the interface language
    std::string folder;  // path
    bool operator==(const QuickFolder&) const = default;
  };

  // What the model is built with.
  struct Setup {
    Prompts prompts;
    // The application's registry (photo actions working here, asking through `prompts.photos`)
    // unless given; it must outlive the model.
    const ostra::ActionRegistry* actions = nullptr;
    // The data folder of every store the model uses.
    std::filesystem::path dataFolder = ZwilStore::defaultBase();
  };

  // Restores the options, folders, cleanup history, latest scan (with its default selection,
  // unless a cleanup not undone came after it) and latest photo scan, then starts the bridge
  // service.
  explicit BrumoModel(Setup setup, QObject* parent = nullptr);
  explicit BrumoModel(Prompts prompts = {}, const ostra::ActionRegistry* actions = nullptr,
                      QObject* parent = nullptr);
  ~BrumoModel() override;
  BrumoModel(const BrumoModel&) = delete;
  BrumoModel& operator=(const BrumoModel&) = delete;

  // The photo questions stay those the model was built with: its photo actions hold them.
  void setPrompts(Prompts prompts) {
    PhotoLibrary::PhotoQuestions photos = std::move(prompts_.photos);
    prompts_ = std::move(prompts);
    prompts_.photos = std::move(photos);
  }
  const PhotoLibrary::PhotoQuestions& photoQuestions() const { return prompts_.photos; }

  // Fields.
  const std::vector<std::string>& folders() const { return folders_; }
  bool similar() const;
  void setSimilar(bool value);
  double minSizeMB() const;
  void setMinSizeMB(double value);
  std::string savedFolders() const;
  bool scanning() const { return scanning_; }
  const std::string& status() const { return status_; }
  const std::optional<ScanResult>& result() const { return result_; }
  // 0 every group, 1 identical groups only, 2 similar groups only (GroupFilter's values).
  int filter() const { return filter_; }
  void setFilter(int value);
  // The result as a tree of groups and files, and the groups the filter shows.
  ResultsModel& results() const { return *results_; }
  ResultsFilterModel& shownResults() const { return *shownResults_; }
  // The paths ticked for removal.
  const std::set<std::string>& remove() const { return remove_; }
  // Cleanups, newest first.
  const std::vector<ZwilStore::Journal>& history() const { return history_; }
  const std::string& photoYear() const { return photoYear_; }
  void setPhotoYear(std::string value);
  const std::string& photoStatus() const { return photoStatus_; }
  bool photoNeedsAccess() const { return photoNeedsAccess_; }
  bool photoBusy() const { return photoBusy_; }
  bool includePhotos() const { return includePhotos_; }
  const std::optional<PhotoScanResult>& photoScan() const { return photoScan_; }
  void setIncludePhotos(bool value);
  // The transient message at the bottom of the window; the view clears it when it has shown it.
  const std::optional<std::string>& toast() const { return toast_; }
  void setToast(std::optional<std::string> value);
  // A cleanup or undo is moving files.
  bool busy() const { return busy_; }
  // The data folder the model reads and writes.
  const ZwilStore& store() const { return store_; }
  // The flag of the current (or last) scan: the Scanning view's Stop cancels it.
  const std::shared_ptr<CancelFlag>& cancelFlag() const { return cancelFlag_; }

  // Ticks the others of every identical group of `result`, and nothing else.
  void resetSelection(const ScanResult& result);

  // Folders.
  void addFolder();
  // Appends the folders not chosen yet (exact path equality), then saves the list.
  void setFolders(const std::vector<std::string>& folders);
  void removeFolder(const std::string& folder);
  void toggleFolder(const std::string& folder);
  // Downloads, Desktop, Documents, Pictures, as the user's XDG user folders name them.
  static std::vector<QuickFolder> quickFolders();
  // The entries directly inside `folder` whose names do not start with "."; none when it cannot
  // be listed.
  static std::optional<int64_t> shallowCount(const std::string& folder);

  // Scanning.
  void scan();
  void scanSelected();
  void newScan();

  // Selection.
  int64_t selectedBytes() const;
  void toggle(const FileEntry& file, const DupGroup& group);
  void keepOnly(const FileEntry& file, const DupGroup& group);
  void selectAll(const DupGroup& group);
  void selectNone(const DupGroup& group);

  // Cleanup and undo.
  void trashSelected();
  void undo(const std::optional<std::string>& id);

  // Photo library.
  // The find on a worker, asking the model's photo questions; shows the scan it made.
  void scanPhotos();
  // "album_photo_duplicates" or "delete_photo_duplicates" on the shown photo scan.
  void photoAction(const std::string& name);
  // The line to show for a failed photo operation's message, given the access recorded now.
  std::string photoError(const std::string& message);
  static std::string photoSummary(const PhotoScanResult& scan);
  // The store's journals, newest first; safe on any thread.
  static std::vector<ZwilStore::Journal> journalsOf(const ZwilStore& store);

 public slots:
  // Heartbeat, then the inbox's commands, run one at a time; the files are written and read on
  // a worker.
  void pumpBridge();

 public:
  // The period of the inbox timer; 2 s unless changed.
  void setBridgeInterval(std::chrono::milliseconds interval);
  void setBridgeQuietPeriod(std::chrono::milliseconds period) { linger_.setPeriod(period); }
  // For an application nobody can see: it quits on its own (BridgeLinger) once quiet, or once
  // `busUp` says the session bus it was on (`onBus`) is gone.
  void quitWhenUnseenAndIdle(bool onBus, std::function<bool()> busUp);

 signals:
  void foldersChanged();
  void similarChanged();
  void minSizeMBChanged();
  void scanningChanged();
  void statusChanged();
  void resultChanged();
  void filterChanged();
  void removeChanged();
  void historyChanged();
  void photoYearChanged();
  void photoStatusChanged();
  void photoNeedsAccessChanged();
  void photoBusyChanged();
  void includePhotosChanged();
  void toastChanged();
  void photoScanChanged();
  void busyChanged();

 private:
  void setFoldersList(std::vector<std::string> folders);
  void saveFolders();
  void setScanning(bool value);
  void setStatus(std::string value);
  void setResult(std::optional<ScanResult> value);
  // Rebuilds sizeByPath_ for the current result.
  void indexSizes();
  // Ticks or unticks one path in place, keeping a known byte sum in step; the
  // results tree hears of the one path, the model emits nothing.
  void tick(const std::string& path, bool on);
  void setRemove(std::set<std::string> value);
  void reloadHistory();
  void setHistory(std::vector<ZwilStore::Journal> value);
  // A cleanup or undo failed: its message, the history read after it, and the busy state ends.
  void failedFileWork(const std::string& message, std::vector<ZwilStore::Journal> history);
  void setPhotoStatus(std::string value);
  void setPhotoNeedsAccess(bool value);
  void setPhotoBusy(bool value);
  void setPhotoScan(std::optional<PhotoScanResult> value);
  void startBridge();
  void serveBatch(std::vector<AppBridge::Command> commands);
  void serveNextCommand();
  // `found` and `ticked` (its default selection) are moved in; both null on failure.
  void finishScan(std::shared_ptr<ScanResult> found, std::shared_ptr<std::set<std::string>> ticked,
                  std::optional<std::string> failure);
  // The others of every identical group of `result`; safe on any thread.
  static std::set<std::string> defaultSelection(const ScanResult& result);
  void runCleanup();
  // Drops `held` on a worker: a large result or history takes a while to free.
  void release(std::shared_ptr<void> held);
  void setBusy(bool value);
  // Runs the action on a worker; `done` gets ok with the result's text, or not ok with the
  // error's message, on the GUI thread.
  void runAction(std::string name, ostra::JSONValue::Object arguments,
                 std::function<void(bool ok, const std::string& text)> done);
  void beep() const;

  Prompts prompts_;
  std::vector<std::string> folders_;
  bool scanning_ = false;
  std::string status_;
  std::optional<ScanResult> result_;
  // Each path of the result with the sum of its sizes over every group that lists it.
  std::unordered_map<std::string_view, int64_t> sizeByPath_;
  mutable std::optional<int64_t> selectedBytes_;  // the sum of the ticked bytes, while known
  int filter_ = 0;
  std::set<std::string> remove_;
  std::vector<ZwilStore::Journal> history_;
  std::string photoYear_;
  std::string photoStatus_;
  bool photoNeedsAccess_ = false;
  bool photoBusy_ = false;
  bool includePhotos_ = false;
  std::optional<std::string> toast_;
  std::optional<PhotoScanResult> photoScan_;
  std::shared_ptr<CancelFlag> cancelFlag_ = std::make_shared<CancelFlag>();
  bool busy_ = false;
  ZwilStore store_;
  std::optional<ostra::ActionRegistry> ownActions_;  // unless the setup gives one
  const ostra::ActionRegistry& actions_;
  ResultsModel* results_;
  ResultsFilterModel* shownResults_;
  QTimer* bridgeTimer_ = nullptr;
  bool bridgeBusy_ = false;
  bool pumping_ = false;                  // a pump's files are being written and read
  std::deque<AppBridge::Command> batch_;  // the rest of the batch being served
  BridgeLinger linger_;
  std::function<bool()> busUp_;
  // Last: destroyed first, so every worker has ended before the fields go.
  Jobs jobs_;
};

}  // namespace zwil
