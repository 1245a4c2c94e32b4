#pragma once
// The desktop application's model: the owner of its pieces, which the views read and act through:
//   Session            the chosen folders and the scan options
//   QuickFolders       the standard folders offered as quick choices, counted off the GUI thread
//   DefaultFolder      the folder the welcome screen starts from when nothing is chosen
//   ScanSession        the running file scan, the shown result, the selection and the filter
//   CleanupController  cleanup, undo, their history, the busy state and the transient message
//   PhotoController    photo-library work and what it shows
//   BridgeService      the tool's requests
// It owns them, wires them (the cleanup moves the scan session's selection and locks it while
// files move; a cleanup or its undo has the quick folders counted again; the bridge service shows
// its requests on the photo line), and hands each view the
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
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "OstraCore/ActionRegistry.h"
#include "ZwilBrumoApp/Model/CleanupController.h"
#include "ZwilBrumoApp/Model/DefaultFolder.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilBrumoApp/Model/PhotoController.h"
#include "ZwilBrumoApp/Model/Prompts.h"
#include "ZwilBrumoApp/Model/QuickFolders.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilBrumoApp/Model/Session.h"

namespace zwil {

class BridgeService;
struct ZwilStore;

class BrumoModel : public QObject {
  Q_OBJECT

 public:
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

  // The pieces: each view reads the fields of the pieces it shows, listens to their change
  // signals and acts through their operations.
  Session& session() { return session_; }
  QuickFolders& quick() { return quick_; }
  ScanSession& scanSession() { return scan_; }
  CleanupController& cleanup() { return cleanup_; }
  PhotoController& photos() { return photos_; }
  DefaultFolder& defaultFolder() { return defaultFolder_; }

  // Everything read at start has arrived: the options and folders, the history, the latest scan,
  // the latest photo scan and the bridge's waiting commands (their batch has begun).
  bool restored() const { return restored_; }

  // The acts that span pieces.
  // Scanning: the chosen folders with the options.
  void scan();
  // The file scan when folders are chosen, the photo scan when photos are included.
  void scanSelected();
  // Smart Clean: the shown result's default selection, then its cleanup (which asks first; the
  // selection stays replaced when the answer is no). Nothing without a shown result.
  void smartClean();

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
  void restoredChanged();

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
  bool restored_ = false;
};

}  // namespace zwil
