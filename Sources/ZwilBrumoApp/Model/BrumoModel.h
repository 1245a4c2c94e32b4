#pragma once
// The desktop application's model: the face the views read and act through, over its pieces:
//   Session            the chosen folders and the scan options
//   QuickFolders       the standard folders offered as quick choices, counted off the GUI thread
//   DefaultFolder      the folder the welcome screen starts from when nothing is chosen
//   ScanSession        the running file scan, the shown result, the selection and the filter
//   CleanupController  cleanup, undo, their history, the busy state and the transient message
//   PhotoController    photo-library work and what it shows
//   BridgeService      the tool's requests
// It owns them, wires them (the cleanup moves the scan session's selection and locks it while
// files move; the bridge service shows its requests on the photo line), and hands each view the
// pieces it shows: a view listens to the change signals of those pieces, reads the fields and acts
// only through the operations; questions to the user go through its Prompts.
//
// Lives on the GUI thread: every field is read and written there. Work on files and the data
// folder runs as Jobs on worker threads and comes back as queued calls; the destructor stops the
// workers and waits for them before any piece goes. While a cleanup or undo moves files, `busy`
// is true and the operations that would start another scan, cleanup or undo or change the
// selection do nothing.
//
// Every store the model reads or writes is the one data folder it was given.

#include <QObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OstraCore/ActionRegistry.h"
#include "ZwilBrumoApp/Model/CleanupController.h"
#include "ZwilBrumoApp/Model/DefaultFolder.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilBrumoApp/Model/PhotoController.h"
#include "ZwilBrumoApp/Model/Prompts.h"
#include "ZwilBrumoApp/Model/QuickFolders.h"
#include "ZwilBrumoApp/Model/ResultsFilterModel.h"
#include "ZwilBrumoApp/Model/ResultsModel.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilBrumoApp/Model/Session.h"
#include "ZwilBrumoApp/Model/StopFlag.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/CleanupJournal.h"

namespace zwil {

class BridgeService;
struct ZwilStore;

class BrumoModel : public QObject {
  Q_OBJECT

 public:
  using QuickFolder = QuickFolders::Folder;

  // What the model is built with.
  struct Setup {
    Prompts prompts;
    // The application's registry (photo actions working here, asking through `prompts.photos`)
    // unless given; it must outlive the model.
    const ostra::ActionRegistry* actions = nullptr;
    // The data folder of every store the model uses; the store's default when empty.
    std::filesystem::path dataFolder;
  };

  // Starts the bridge service and the first count of the quick folders, and reads the options
  // and the saved folders, the cleanup history, the latest scan (shown with its default
  // selection, unless a cleanup not undone came after it) and the latest photo scan off the GUI
  // thread: they arrive as changes once read.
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

  // The pieces, for the views that show them and listen to their change signals.
  Session& session() { return session_; }
  QuickFolders& quick() { return quick_; }
  ScanSession& scanSession() { return scan_; }
  CleanupController& cleanup() { return cleanup_; }
  PhotoController& photos() { return photos_; }

  // Fields.
  const std::vector<std::string>& folders() const { return session_.folders(); }
  bool similar() const { return session_.similar(); }
  void setSimilar(bool value) { session_.setSimilar(value); }
  double minSizeMB() const { return session_.minSizeMB(); }
  void setMinSizeMB(double value) { session_.setMinSizeMB(value); }
  std::string savedFolders() const { return session_.savedFolders(); }
  bool scanning() const { return scan_.scanning(); }
  const std::string& status() const { return scan_.status(); }
  const std::optional<ScanResult>& result() const { return scan_.result(); }
  // Which groups the shown results hold.
  GroupFilter filter() const { return scan_.filter(); }
  void setFilter(GroupFilter value) { scan_.setFilter(value); }
  // The result as a tree of groups and files, and the groups the filter shows.
  ResultsModel& results() const { return scan_.results(); }
  ResultsFilterModel& shownResults() const { return scan_.shownResults(); }
  // The paths ticked for removal.
  const std::set<std::string>& remove() const { return scan_.remove(); }
  // Cleanups, newest first; empty until the history has been read.
  const std::vector<CleanupJournal>& history() const { return cleanup_.history(); }
  // The newest cleanup that can be undone (what Undo puts back), none when there is none. It
  // changes with the history.
  const CleanupJournal* lastCleanup() const { return cleanup_.lastCleanup(); }
  // What is read at start has arrived: the options and folders, the history, the latest scan, the
  // latest photo scan and the bridge's waiting commands (their batch has begun).
  bool historyLoaded() const { return historyLoaded_; }
  const std::string& photoYear() const { return photos_.year(); }
  void setPhotoYear(std::string value) { photos_.setYear(std::move(value)); }
  const std::string& photoStatus() const { return photos_.status(); }
  bool photoNeedsAccess() const { return photos_.needsAccess(); }
  bool photoBusy() const { return photos_.busy(); }
  bool includePhotos() const { return photos_.includePhotos(); }
  const std::optional<PhotoScanResult>& photoScan() const { return photos_.scan(); }
  void setIncludePhotos(bool value) { photos_.setIncludePhotos(value); }
  // The transient message at the bottom of the window; the view clears it when it has shown it.
  const std::optional<std::string>& toast() const { return cleanup_.toast(); }
  void setToast(std::optional<std::string> value) { cleanup_.setToast(std::move(value)); }
  // A cleanup or undo is moving files.
  bool busy() const { return cleanup_.busy(); }
  // The flag of the current (or last) scan: the Scanning view's Stop cancels it.
  const std::shared_ptr<StopFlag>& stopFlag() const { return scan_.stopFlag(); }

  // Ticks the others of every identical group of `result`, and nothing else.
  void resetSelection(const ScanResult& result) { scan_.resetSelection(result); }

  // Folders.
  void addFolder() { session_.addFolder(); }
  // Appends the folders not chosen yet (exact path equality), then saves the list.
  void setFolders(const std::vector<std::string>& folders) { session_.setFolders(folders); }
  void removeFolder(const std::string& folder) { session_.removeFolder(folder); }
  void toggleFolder(const std::string& folder) { session_.toggleFolder(folder); }
  // Downloads, Desktop, Documents, Pictures, as the user's XDG user folders name them, read now.
  static std::vector<QuickFolder> quickFolders() { return QuickFolders::list(); }
  static std::vector<std::string> quickFolderLabels() { return QuickFolders::labels(); }
  // The quick folders as last read on a worker, in the order of `quickFolders()`; empty until the
  // first read. `refreshQuickFolders` reads them again; `quick().changed` follows.
  const std::vector<QuickFolders::Facts>& quickFolderFacts() const { return quick_.facts(); }
  void refreshQuickFolders() { quick_.refresh(); }
  bool quickFoldersReading() const { return quick_.reading(); }
  // No folder is chosen and the photo library is not included.
  bool nothingChosen() const { return defaultFolder_.nothingChosen(); }
  // The welcome screen came on display: the quick folders are read again, and with nothing chosen
  // by the time they (and the latest scan) arrive, Downloads is chosen.
  void offerDefaultFolder() { defaultFolder_.offer(); }

  // Scanning: the chosen folders with the options.
  void scan();
  // The file scan when folders are chosen, the photo scan when photos are included.
  void scanSelected();
  void newScan() { scan_.newScan(); }

  // Selection.
  int64_t selectedBytes() const { return scan_.selectedBytes(); }
  void toggle(const FileEntry& file, const DupGroup& group) { scan_.toggle(file, group); }
  void keepOnly(const FileEntry& file, const DupGroup& group) { scan_.keepOnly(file, group); }
  void selectAll(const DupGroup& group) { scan_.selectAll(group); }
  void selectNone(const DupGroup& group) { scan_.selectNone(group); }

  // Cleanup and undo.
  void trashSelected() { cleanup_.trashSelected(); }
  void undo(const std::optional<std::string>& id) { cleanup_.undo(id); }
  // The application is asked to quit: true when it may end now; while a cleanup or undo moves
  // files, false, the status line says what is being finished, and `readyToQuit` follows once
  // it is done.
  bool quitWhenDone() { return cleanup_.quitWhenDone(); }

  // Photo library.
  // The find on a worker, asking the model's photo questions; shows the scan it made.
  void scanPhotos() { photos_.scanPhotos(); }
  // "album_photo_duplicates" or "delete_photo_duplicates" on the shown photo scan.
  void photoAction(const std::string& name) { photos_.photoAction(name); }
  // Asks the photo question about access now and keeps the answer for the next photo work.
  void askPhotoAccess() { photos_.askAccess(); }
  static std::string photoSummary(const PhotoScanResult& scan) {
    return PhotoController::photoSummary(scan);
  }

 public slots:
  // Heartbeat, then the inbox's commands, run one at a time; the files are written and read on
  // a worker.
  void pumpBridge();

 public:
  // The period of the inbox timer; 2 s unless changed.
  void setBridgeInterval(std::chrono::milliseconds interval);
  void setBridgeQuietPeriod(std::chrono::milliseconds period);
  // For an application nobody can see: it quits on its own (BridgeLinger) once quiet, or once
  // `busUp` says the session bus it was on (`onBus`) is gone.
  void quitWhenUnseenAndIdle(bool onBus, std::function<bool()> busUp);

 signals:
  void historyLoadedChanged();

 private:
  // What the start reads on a worker.
  struct Restored;
  void restore(Restored restored);
  // Once the history, the folders and the bridge's first commands read at start have arrived.
  void loadedOnce();

  // First: made before every piece that is handed it. The destructor stops and waits for its
  // workers before any piece or field goes.
  Jobs jobs_;
  Prompts prompts_;
  std::unique_ptr<const ZwilStore> store_;
  std::optional<ostra::ActionRegistry> ownActions_;  // unless the setup gives one
  const ostra::ActionRegistry& actions_;
  // The pieces, each before those that lean on it.
  Session session_;
  QuickFolders quick_;
  ScanSession scan_;
  CleanupController cleanup_;
  PhotoController photos_;
  DefaultFolder defaultFolder_;
  std::unique_ptr<BridgeService> bridge_;
  bool historyRead_ = false;
  bool bridgeStarted_ = false;
  bool historyLoaded_ = false;
};

}  // namespace zwil
