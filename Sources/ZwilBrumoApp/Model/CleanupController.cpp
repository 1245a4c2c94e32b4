#include "ZwilBrumoApp/Model/CleanupController.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

#include "OstraCore/ByteFormat.h"
#include "OstraCore/OstraL.h"
#include "Platform/JoinedText.h"
#include "Platform/LinuxWording.h"
#include "ZwilBrumoApp/Model/AppWording.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilBrumoApp/Model/Prompts.h"
#include "ZwilBrumoApp/Model/ScanSession.h"
#include "ZwilCore/Engine/Clean/Cleaner.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

using ostra::ostraL;

namespace {

// The cloud providers of the ticked files themselves, each once, in the order met.
std::vector<std::string> tickedProviders(const ScanResult& result,
                                         const std::set<std::string>& ticked) {
  std::vector<std::string> providers;
  const auto note = [&](const FileEntry& file) {
    if (!file.cloudSync || !ticked.contains(file.path)) return;
    if (std::find(providers.begin(), providers.end(), *file.cloudSync) == providers.end())
      providers.push_back(*file.cloudSync);
  };
  for (const DupGroup& group : result.groups) {
    note(group.keeper);
    for (const FileEntry& other : group.others) note(other);
  }
  return providers;
}

// The groups with a ticked member, keeping every unticked member of them.
CleanOptions cleanOptions(const ScanResult& result, const std::set<std::string>& ticked) {
  CleanOptions options;
  options.groupIDs.emplace();
  options.includeSimilar = true;
  for (const DupGroup& group : result.groups) {
    bool any = ticked.contains(group.keeper.path);
    for (const FileEntry& other : group.others) any = any || ticked.contains(other.path);
    if (!any) continue;
    options.groupIDs->insert(group.id);
    if (!ticked.contains(group.keeper.path)) options.keepPaths.insert(group.keeper.path);
    for (const FileEntry& other : group.others)
      if (!ticked.contains(other.path)) options.keepPaths.insert(other.path);
  }
  return options;
}

}  // namespace

CleanupController::CleanupController(Jobs& jobs, const ZwilStore& store, const Prompts& prompts,
                                     ScanSession& scan, QObject* parent)
    : QObject(parent), jobs_(jobs), store_(store), prompts_(prompts), scan_(scan) {}

CleanupController::History CleanupController::historyOf(const ZwilStore& store) {
  History history;
  ZwilStore::JournalList list = store.journalList();
  for (auto& entry : list.entries) history.journals.push_back(std::move(entry.second));
  for (const std::filesystem::path& file : list.damaged)
    history.damaged.push_back(file.filename().string());
  std::sort(history.damaged.begin(), history.damaged.end());  // the listing's order varies
  return history;
}

const CleanupJournal* CleanupController::lastUndoable(const std::vector<CleanupJournal>& journals) {
  // The engine's rule: the newest journal with moves left to undo.
  for (const CleanupJournal& journal : journals)
    if (journal.undoable()) return &journal;
  return nullptr;
}

std::string CleanupController::damagedNote() const {
  if (history_.damaged.empty()) return {};
  return ostraL(
      "%@: damaged cleanup journal — it cannot be undone; its files can be restored from the "
      "Trash.",
      "%1$@: nhật ký dọn bị hỏng — không hoàn tác được; có thể khôi phục các file của nó từ "
      "Thùng rác.",
      platform::joined(history_.damaged, ", "));
}

std::string CleanupController::endedEarlyNote() {
  return ostraL(
      "The cleanup's journal ends early: any files it does not list are still in the Trash; "
      "restore them from there.",
      "Nhật ký của lần dọn kết thúc sớm: các file không có trong nhật ký vẫn nằm trong Thùng "
      "rác; hãy khôi phục chúng từ đó.");
}

void CleanupController::setToast(std::optional<std::string> value) {
  toast_ = std::move(value);
  toastOffersUndo_ = false;
  emit toastChanged();
}

void CleanupController::setBusy(bool value) {
  scan_.setLocked(value);
  busy_ = value;
  emit busyChanged();
  if (!busy_ && quitting_) {
    quitting_ = false;
    emit readyToQuit();
  }
}

bool CleanupController::quitWhenDone() {
  if (!busy_) return true;
  if (quitting_) return false;
  quitting_ = true;
  if (restoring_)
    scan_.setStatus(moving_
                        ? ostraL("Finishing: restoring %@ files…",
                                 "Đang hoàn tất: khôi phục %1$@ file…", *moving_)
                        : ostraL("Finishing: restoring files…", "Đang hoàn tất: khôi phục file…"));
  else
    scan_.setStatus(ostraL("Finishing: moving %@ files to the Trash…",
                           "Đang hoàn tất: chuyển %1$@ file vào Thùng rác…", moving_.value_or(0)));
  return false;
}

void CleanupController::restoreHistory(History value) {
  if (historySet_ || busy_) {
    jobs_.release(std::make_shared<History>(std::move(value)));
    return;
  }
  setHistory(std::move(value));
}

void CleanupController::setHistory(History value) {
  historySet_ = true;
  auto previous = std::make_shared<History>(std::move(value));
  std::swap(*previous, history_);
  emit historyChanged();
  jobs_.release(std::move(previous));
}

void CleanupController::trashSelected() {
  const std::optional<ScanResult>& shown = scan_.result();
  const std::set<std::string>& ticked = scan_.remove();
  if (busy_ || !shown || ticked.empty()) return;

  Confirmation question;
  question.message =
      ostraL("Move %@ files (%@) to the Trash?", "Chuyển %1$@ file (%2$@) vào Thùng rác?",
             ticked.size(), ostra::ostraBytes(scan_.selectedBytes()));
  question.informative =
      ostraL("At least one copy of every group stays. You can undo this until you empty the Trash.",
             "Mỗi nhóm luôn còn ít nhất 1 bản. Bạn có thể hoàn tác cho tới khi đổ Thùng rác.");
  const std::vector<std::string> providers = tickedProviders(*shown, ticked);
  if (!providers.empty()) {
    question.informative += "\n\n\u26A0 ";
    question.informative += ostraL(
        "Some files are in %@ — removing them here also removes them from your other devices.",
        "Có file nằm trong %1$@ — xoá ở đây cũng xoá trên các máy khác.",
        platform::joined(providers, ", "));
  }
  question.confirmButton = ostraL("Move to Trash", "Chuyển vào Thùng rác");
  question.cancelButton = ostraL("Cancel", "Huỷ");
  if (!prompts_.confirm || !prompts_.confirm(question)) return;
  // The dialog's event loop may have run anything meanwhile.
  if (busy_ || scan_.scanning() || !scan_.result() || scan_.remove().empty()) return;

  // From here until the cleanup has answered, nothing writes the result or the selection (the
  // scan session is locked), so its worker reads them in place, as confirmed. The files move
  // once the dialog has closed.
  restoring_ = false;
  moving_ = scan_.remove().size();
  setBusy(true);
  scan_.setStatus(
      ostraL("Moving %@ files to the Trash…", "Đang chuyển %1$@ file vào Thùng rác…", *moving_));
  QMetaObject::invokeMethod(
      this, [this] { runCleanup(); }, Qt::QueuedConnection);
}

namespace {

// What a cleanup or undo brings back from its worker: the engine's outcome and the history read
// after it.
template <class Outcome>
struct Finished {
  Outcome outcome;
  CleanupController::History history;
};

// The worker's part of a cleanup or undo: the engine's call, then the history. After a failure
// the history is read too, into `afterFailure`, and the failure goes on to the GUI thread. The
// job's stop ends the engine's wait for the data folder; once files move they all finish.
template <class Engine>
auto thenHistory(Engine engine, ZwilStore store,
                 std::shared_ptr<CleanupController::History> afterFailure) {
  return [engine = std::move(engine), store = std::move(store), afterFailure](const Stop& stop) {
    Finished<decltype(engine(store, stop))> finished;
    try {
      finished.outcome = engine(store, stop);
    } catch (const std::exception&) {
      *afterFailure = CleanupController::historyOf(store);
      throw;
    }
    finished.history = CleanupController::historyOf(store);
    return finished;
  };
}

}  // namespace

void CleanupController::runCleanup() {
  // The files move on a worker, where the options are built and the history is read too (a
  // large journal takes a while to read); the fields are written on the GUI thread once the
  // engine has returned, in order.
  auto history = std::make_shared<History>();
  jobs_.run(
      thenHistory(
          [shown = &*scan_.result(), ticked = &scan_.remove()](const ZwilStore& store,
                                                               const Stop& stop) {
            return Cleaner::trash(*shown, cleanOptions(*shown, *ticked), store, stop);
          },
          store_, history),
      [this](Finished<Cleaner::Outcome> finished) {
        const Cleaner::Outcome& outcome = finished.outcome;
        scan_.setStatus("");
        if (outcome.moved > 0) {
          std::string text = wording(platform::LinuxWording::kWindowMovedToast,
                                     {outcome.moved, ostra::ostraBytes(outcome.bytes)});
          if (!outcome.skipped.empty())
            text += " " + ostraL("Skipped %@ (changed since the scan or not movable).",
                                 "Bỏ qua %1$@ file (đã đổi sau khi quét hoặc không chuyển được).",
                                 outcome.skipped.size());
          setToast(std::move(text));
          toastOffersUndo_ = true;
        } else {
          setToast(ostraL("Nothing was moved.", "Không có file nào được chuyển."));
        }
        scan_.clear();
        setHistory(std::move(finished.history));
        // The outcome holds the new journal, a line per file: freed on a worker.
        jobs_.release(std::make_shared<Finished<Cleaner::Outcome>>(std::move(finished)));
        setBusy(false);
      },
      [this, history](const std::string& message) { failed(message, std::move(*history)); });
}

void CleanupController::undo(const std::optional<std::string>& id) {
  if (busy_) return;
  // The cleanup's toast offers this very undo: it goes as the undo starts. Any other message
  // stays until the undo has its own.
  if (toastOffersUndo_) setToast(std::nullopt);
  setBusy(true);
  // The count of the cleanup as the history knows it; the engine decides which it undoes.
  const std::vector<CleanupJournal>& journals = history_.journals;
  const CleanupJournal* known = lastCleanup();
  if (id) {
    const auto named = std::find_if(journals.begin(), journals.end(),
                                    [&id](const auto& journal) { return journal.id == *id; });
    known = named == journals.end() ? nullptr : &*named;
  }
  restoring_ = true;
  moving_ = known ? std::optional(known->movesLeft()) : std::nullopt;
  scan_.setStatus(moving_ ? ostraL("Restoring %@ files…", "Đang khôi phục %1$@ file…", *moving_)
                          : ostraL("Restoring files…", "Đang khôi phục file…"));
  auto history = std::make_shared<History>();
  jobs_.run(
      thenHistory([id](const ZwilStore& store,
                       const Stop& stop) { return Cleaner::undoDetailed(id, store, stop); },
                  store_, history),
      [this](Finished<Cleaner::UndoOutcome> finished) {
        const Cleaner::UndoOutcome& outcome = finished.outcome;
        std::string toast =
            ostraL("Restored %@ files.", "Đã khôi phục %1$@ file.", outcome.restored);
        if (outcome.alreadyBack > 0)
          toast += " " + ostraL("%@ files were already in place.", "%1$@ file đã ở sẵn chỗ cũ.",
                                outcome.alreadyBack);
        if (outcome.withoutInfo > 0)
          toast +=
              " " +
              ostraL("%@ of them had lost their Trash entry and were still the files moved.",
                     "%1$@ file trong số đó đã mất mục Thùng rác nhưng vẫn đúng là file đã chuyển.",
                     outcome.withoutInfo);
        setToast(std::move(toast));
        std::string status =
            outcome.problems.empty()
                ? std::string()
                : ostraL("%@ could not be restored (Trash emptied, or a new file is in the way).",
                         "%1$@ file không khôi phục được (đã đổ Thùng rác, hoặc chỗ cũ đã có file "
                         "mới).",
                         outcome.problems.size());
        // Not a full success: the user may have files of this cleanup to bring back by hand.
        if (outcome.endedEarly) status += (status.empty() ? "" : " ") + endedEarlyNote();
        // The engine's reason is English, as its other messages in the status line.
        if (!outcome.unrecorded.empty())
          status += (status.empty() ? "" : " ") +
                    ostraL("The undo could not be recorded (%@); undo again to finish it.",
                           "Không ghi lại được lần hoàn tác (%1$@); hãy hoàn tác lại để hoàn tất.",
                           outcome.unrecorded);
        scan_.setStatus(status);
        setHistory(std::move(finished.history));
        // The problems may be a line per file: freed on a worker.
        jobs_.release(std::make_shared<Finished<Cleaner::UndoOutcome>>(std::move(finished)));
        setBusy(false);
      },
      [this, history](const std::string& message) { failed(message, std::move(*history)); });
}

void CleanupController::failed(const std::string& message, History history) {
  scan_.setStatus(message);
  setHistory(std::move(history));
  setBusy(false);
}

}  // namespace zwil
