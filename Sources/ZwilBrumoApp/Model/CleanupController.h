#pragma once
// Moving the ticked copies of a ScanSession to the Trash, putting cleanups back, the history of
// cleanups and the transient message that tells how the last one went.
//
// GUI thread: every field is read and written there; the engine's cleaner and the journal read
// run as jobs. While files move, `busy` is true, the status line says what moves, and the scan
// session is locked, so the worker reads its result and selection in place, as confirmed. Once
// the engine has returned, the fields are written in one order: status, toast, result,
// selection, history, then busy ends.
//
// A quit asked for while files move waits for them: the status line says what is being
// finished, and `readyToQuit` follows once the engine has returned and the fields are written.

#include <QObject>

#include <optional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Store/CleanupJournal.h"

namespace zwil {

class Jobs;
class ScanSession;
struct Prompts;
struct ZwilStore;

class CleanupController : public QObject {
  Q_OBJECT

 public:
  // Starts with no history (the owner reads it on a worker and hands it over). Everything given
  // must outlive the controller, and `jobs` must end its workers before `scan` goes.
  CleanupController(Jobs& jobs, const ZwilStore& store, const Prompts& prompts, ScanSession& scan,
                    QObject* parent = nullptr);

  // What the data folder holds of cleanups: the journals, newest first, and the files of those
  // too damaged to be read, which cannot be undone.
  struct History {
    std::vector<CleanupJournal> journals;
    std::vector<std::string> damaged;
  };

  // Cleanups, newest first.
  const std::vector<CleanupJournal>& history() const { return history_.journals; }
  // The newest cleanup that can be undone: the one an undo without an id puts back. None when
  // every cleanup is undone. Changes with the history.
  const CleanupJournal* lastCleanup() const { return lastUndoable(history_.journals); }
  // The line that names the damaged journals and what the user can do about them; empty when
  // every journal reads.
  std::string damagedNote() const;
  // A cleanup or undo is moving files.
  bool busy() const { return busy_; }
  // The transient message at the bottom of the window; the view clears it when it has shown it.
  const std::optional<std::string>& toast() const { return toast_; }
  void setToast(std::optional<std::string> value);

  // Asks, then moves the ticked files of the shown result on a worker.
  void trashSelected();
  // The history read at start; dropped when a cleanup or undo has already set a newer one.
  void restoreHistory(History value);

  // Puts back cleanup `id`, or the newest not undone.
  void undo(const std::optional<std::string>& id);

  // The application is asked to quit: true when no files move, so it may end now; else the
  // status line says the work is being finished, and `readyToQuit` is emitted once it is done.
  bool quitWhenDone();

  // The store's journals, newest first, with the damaged ones; safe on any thread.
  static History historyOf(const ZwilStore& store);
  // Of `journals` (newest first), the one an undo without an id puts back, as the engine decides.
  static const CleanupJournal* lastUndoable(const std::vector<CleanupJournal>& journals);

 signals:
  void historyChanged();
  void busyChanged();
  void toastChanged();
  void readyToQuit();

 private:
  void runCleanup();
  void setHistory(History value);
  void setBusy(bool value);
  // A cleanup or undo failed: its message, the history read after it, and the busy state ends.
  void failed(const std::string& message, History history);

  Jobs& jobs_;
  const ZwilStore& store_;
  const Prompts& prompts_;
  ScanSession& scan_;
  History history_;
  bool busy_ = false;
  // What moves while busy, for the line a quit shows: how many files (unknown for an undo the
  // history does not list), and whether they come back from the Trash.
  std::optional<std::size_t> moving_;
  bool restoring_ = false;
  bool quitting_ = false;
  bool historySet_ = false;
  std::optional<std::string> toast_;
  bool toastOffersUndo_ = false;  // toast_ is the cleanup's, which offers the undo
};

}  // namespace zwil
