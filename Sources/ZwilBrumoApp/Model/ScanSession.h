#pragma once
// The file scan and what it found: the running scan with its status line and Stop flag, the
// shown result, the files ticked for removal with their byte sum, and the filter of the shown
// groups, as the results tree and its filtered view for the window.
//
// GUI thread: every field is read and written there; the scan itself runs as a job. While
// locked (a cleanup reads the result and the selection in place on its worker), the user's
// operations (scan, newScan, resetSelection, the ticks) do nothing; the lock holder's own writes
// (setStatus, clear) still go through.
//
// ScanSession.cpp holds the scan and the result, ScanSelection.cpp the ticks.

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ZwilBrumoApp/Model/ResultsFilterModel.h"
#include "ZwilBrumoApp/Model/ResultsModel.h"
#include "ZwilBrumoApp/Model/StopFlag.h"
#include "ZwilCore/Engine/DupGroup.h"
#include "ZwilCore/Engine/FileEntry.h"
#include "ZwilCore/Engine/FindOptions.h"
#include "ZwilCore/Engine/ScanResult.h"

namespace zwil {

class Jobs;
struct ZwilStore;
struct Prompts;

class ScanSession : public QObject {
  Q_OBJECT

 public:
  // Runs its scans on `jobs`, saves them in `store` and beeps through `prompts`; all three must
  // outlive the session, and `jobs` must end its workers before the session goes.
  ScanSession(Jobs& jobs, const ZwilStore& store, const Prompts& prompts,
              QObject* parent = nullptr);
  ~ScanSession() override;

  bool scanning() const { return scanning_; }
  const std::string& status() const { return status_; }
  const std::optional<ScanResult>& result() const { return result_; }
  // A group's number as the window shows it: its place among the result's groups, from 1, with
  // no gap where a group of a saved scan was gone at start. The stored id stays the group's name
  // for the cleanup and the tool. A group not of the result keeps its id.
  int64_t shownNumber(const DupGroup& group) const;
  // Which groups the shown results hold.
  GroupFilter filter() const;
  void setFilter(GroupFilter value);
  ResultsModel& results() const { return *results_; }
  ResultsFilterModel& shownResults() const { return *shownResults_; }
  // The paths ticked for removal, and the sum of their sizes (a path in two groups counts twice).
  const std::set<std::string>& remove() const { return remove_; }
  int64_t selectedBytes() const;
  // The flag of the current (or last) scan: the Scanning view's Stop cancels it.
  const std::shared_ptr<StopFlag>& stopFlag() const { return stopFlag_; }

  struct Prepared;
  // The latest scan read at start with its default selection, both prepared on the worker that
  // read them: shown unless a scan has started or a result is shown meanwhile.
  void restore(Prepared latest);

  // Scans `roots` on a worker, saves the result and shows it with its default selection; a
  // result that could not be saved is shown with the store's message as the status. Does
  // nothing without roots, while a scan runs, or while locked.
  void scan(std::vector<std::string> roots, FindOptions options);
  // Shows no result.
  void newScan();

  // Ticks the others of every identical group of `result`, and nothing else.
  void resetSelection(const ScanResult& result);
  // One file's tick; never the last unticked member of its group (that beeps instead).
  void toggle(const FileEntry& file, const DupGroup& group);
  void keepOnly(const FileEntry& file, const DupGroup& group);
  void selectAll(const DupGroup& group);
  void selectNone(const DupGroup& group);

  bool locked() const { return locked_; }
  void setLocked(bool value) { locked_ = value; }
  void setStatus(std::string value);
  // No result and nothing ticked, in that order.
  void clear();

  // The others of every identical group of `result`; safe on any thread.
  static std::set<std::string> defaultSelection(const ScanResult& result);
  // A saved scan shown again, without the files no longer at their paths (a cleanup whose
  // journal cannot be read may have moved them): a group goes when its keeper or every other is
  // gone. A file that cannot be looked at (a folder it may not read) stays. Reads the disk, so
  // off the GUI thread.
  static void dropMissingFiles(ScanResult& result);

  // A result made ready to be shown, on any thread: the size and the rows of each of its paths
  // and the ticks with their byte sum, so that showing it on the GUI thread only takes them in.
  struct Prepared {
    std::optional<ScanResult> result;
    // Views of the result's paths: its groups stay where they are when it is moved.
    std::unordered_map<std::string_view, int64_t> sizes;
    ResultsModel::RowIndex rows;
    std::set<std::string> ticked;
    int64_t tickedBytes = 0;
  };
  static Prepared prepare(std::optional<ScanResult> result, std::set<std::string> ticked);

 signals:
  void scanningChanged();
  void statusChanged();
  void resultChanged();
  void filterChanged();
  void removeChanged();

 private:
  void setScanning(bool value);
  // Shows the prepared result and ticks (signals: result, then selection); what was shown
  // before is freed on a worker.
  void show(Prepared prepared);
  void setRemove(std::set<std::string> value);
  // Ticks or unticks one path in place, keeping a known byte sum in step; the results tree
  // hears of the one path, nothing is emitted.
  void tick(const std::string& path, bool on);
  void beep() const;

  Jobs& jobs_;
  const ZwilStore& store_;
  const Prompts& prompts_;
  bool scanning_ = false;
  std::string status_;
  std::optional<ScanResult> result_;
  // Each path of the result with the sum of its sizes over every group that lists it.
  std::unordered_map<std::string_view, int64_t> sizeByPath_;
  mutable std::optional<int64_t> selectedBytes_;  // the sum of the ticked bytes, while known
  std::set<std::string> remove_;
  std::shared_ptr<StopFlag> stopFlag_ = std::make_shared<StopFlag>();
  bool locked_ = false;
  ResultsModel* results_;
  ResultsFilterModel* shownResults_;
};

}  // namespace zwil
