#include "ZwilBrumoApp/Model/BrumoModel.h"

#include "OstraCore/ActionRegistry.h"
#include "ZwilBrumoApp/Model/AppOptions.h"
#include "ZwilBrumoApp/Model/BridgeService.h"
#include "ZwilBrumoApp/Model/FindRequest.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

namespace {

// A cleanup that has not been undone and finished after the scan was saved moved files of that
// scan: the window then starts as it was left right after the cleanup, without the result.
bool cleanedSince(const ScanResult& scan, const std::vector<CleanupJournal>& history) {
  const CleanupJournal* last = CleanupController::lastUndoable(history);
  return last && last->created > scan.created;
}

}  // namespace

struct BrumoModel::Restored {
  AppOptions::FileRead options;
  CleanupController::History history;
  // With its default selection, made ready to be shown.
  ScanSession::Prepared latest;
  std::optional<std::string> photoStamp;
  std::optional<PhotoScanResult> photos;
};

BrumoModel::BrumoModel(Prompts prompts, const ostra::ActionRegistry* actions, QObject* parent)
    : BrumoModel(Setup{std::move(prompts), actions, {}}, parent) {}

BrumoModel::BrumoModel(Setup setup, QObject* parent)
    : QObject(parent),
      jobs_(this),
      prompts_(std::move(setup.prompts)),
      store_(std::make_unique<const ZwilStore>(
          setup.dataFolder.empty() ? ZwilStore::defaultBase() : std::move(setup.dataFolder))),
      ownActions_(setup.actions
                      ? std::nullopt
                      : std::optional(ZwilActions::appRegistry(prompts_.photos, *store_))),
      actions_(setup.actions ? *setup.actions : *ownActions_),
      session_(prompts_),
      scan_(jobs_, *store_, prompts_),
      cleanup_(jobs_, *store_, prompts_, scan_),
      photos_(jobs_, *store_, actions_, prompts_.photos),
      defaultFolder_(session_, quick_, photos_),
      bridge_(std::make_unique<BridgeService>(jobs_, *store_, actions_, photos_)) {
  // The history grows with every cleanup and photo scan: it is read on a worker, and the window
  // shows what it has meanwhile.
  // So are the options file and the saved folders: a home on a slow network holds nothing up.
  connect(&session_, &Session::restoredChanged, this, &BrumoModel::loadedOnce);
  // A cleanup or its undo moves files in and out of the folders the quick choices count.
  connect(&cleanup_, &CleanupController::historyChanged, &quick_, &QuickFolders::refresh);
  jobs_.run(
      [store = *store_](const Stop&) {
        Restored restored;
        restored.options = AppOptions::readFile();
        restored.history = CleanupController::historyOf(store);
        std::optional<ScanResult> latest = store.load("latest");
        if (latest && cleanedSince(*latest, restored.history.journals)) latest.reset();
        // A cleanup whose journal is damaged is not seen above: its files are not offered again.
        if (latest) ScanSession::dropMissingFiles(*latest);
        if (latest) {
          std::set<std::string> ticked = ScanSession::defaultSelection(*latest);
          restored.latest = ScanSession::prepare(std::move(latest), std::move(ticked));
        }
        // Taken before the read: a scan saved during it is read again at the next look.
        restored.photoStamp = PhotoController::folderStamp(store);
        restored.photos = store.loadPhotos("latest");
        return restored;
      },
      [this](Restored restored) { restore(std::move(restored)); },
      [this](const std::string&) { restore(Restored{}); });
  quick_.refresh();
  bridge_->start([this] {
    bridgeStarted_ = true;
    loadedOnce();
  });
}

void BrumoModel::restore(Restored restored) {
  cleanup_.restoreHistory(std::move(restored.history));
  // The latest scan's folders fill an empty list, unless a scan started first.
  std::vector<std::string> roots;
  if (restored.latest.result && !scan_.scanning() && !scan_.result())
    roots = restored.latest.result->roots;
  session_.restore(std::move(restored.options), std::move(roots));
  scan_.restore(std::move(restored.latest));
  photos_.restoreLatest(std::move(restored.photos), std::move(restored.photoStamp));
  historyRead_ = true;
  loadedOnce();
}

void BrumoModel::loadedOnce() {
  if (restored_ || !historyRead_ || !session_.restored() || !bridgeStarted_) return;
  restored_ = true;
  emit restoredChanged();
}

BrumoModel::~BrumoModel() {
  // Every worker reads pieces and fields of the model: all end before any of them goes. The stop
  // of each job reaches the action it runs, so photo work ends too.
  jobs_.stopAndWait();
}

void BrumoModel::pumpBridge() { bridge_->pump(); }

void BrumoModel::setBridgeInterval(std::chrono::milliseconds interval) {
  bridge_->setInterval(interval);
}

void BrumoModel::setBridgeQuietPeriod(std::chrono::milliseconds period) {
  bridge_->setQuietPeriod(period);
}

void BrumoModel::quitWhenUnseenAndIdle(bool onBus, std::function<bool()> busUp) {
  bridge_->quitWhenUnseenAndIdle(onBus, std::move(busUp));
}

void BrumoModel::scan() {
  // While files move the scan session is locked and starts nothing.
  scan_.scan(session_.folders(), findOptions(session_.similar(), session_.minSizeMB()));
}

void BrumoModel::scanSelected() {
  if (!session_.folders().empty()) scan();
  if (photos_.includePhotos()) photos_.scanPhotos();
}

void BrumoModel::smartClean() {
  if (!scan_.result()) return;
  scan_.resetSelection(*scan_.result());
  cleanup_.trashSelected();
}

}  // namespace zwil
