#include "ZwilBrumoApp/Model/ScanSession.h"

#include <QMetaObject>

#include <exception>
#include <utility>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilBrumoApp/Model/Prompts.h"
#include "ZwilBrumoApp/Model/QueuedCall.h"
#include "ZwilBrumoApp/Model/ResultsFilterModel.h"
#include "ZwilBrumoApp/Model/ResultsModel.h"
#include "ZwilCore/Engine/Find/DuplicateFinder.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

ScanSession::ScanSession(Jobs& jobs, const ZwilStore& store, const Prompts& prompts,
                         QObject* parent)
    : QObject(parent),
      jobs_(jobs),
      store_(store),
      prompts_(prompts),
      results_(new ResultsModel(
          result_, remove_,
          [this](const FileEntry& file, const DupGroup& group) { toggle(file, group); }, this)),
      shownResults_(new ResultsFilterModel(this)) {
  shownResults_->setSourceModel(results_);
}

ScanSession::~ScanSession() = default;

void ScanSession::restore(std::optional<ScanResult> result, std::set<std::string> ticked) {
  if (!result || result_ || scanning_ || locked_) {
    jobs_.release(std::make_shared<std::pair<std::optional<ScanResult>, std::set<std::string>>>(
        std::move(result), std::move(ticked)));
    return;
  }
  setResult(std::move(result));
  setRemove(std::move(ticked));
}

void ScanSession::scan(std::vector<std::string> roots, FindOptions options) {
  if (roots.empty() || scanning_ || locked_) return;
  setScanning(true);
  // The previous result and selection are freed on the worker: for a large scan that takes a
  // while, and the GUI thread must keep turning.
  auto previous = std::make_shared<std::pair<std::optional<ScanResult>, std::set<std::string>>>(
      std::move(result_), std::move(remove_));
  setResult(std::nullopt);
  setRemove({});
  setStatus(ostra::ostraL("Scanning…", "Đang quét…"));

  // Progress lines come back as queued calls of their own; the result, its default selection
  // (made on the worker too, so the GUI thread only takes both in) or the failure as the job's
  // answer.
  const auto progress = [this](const std::string& text) {
    postQueued(this, [this, text] { setStatus(text); });
  };
  struct Found {
    ScanResult result;
    std::set<std::string> ticked;
    std::string notSaved;  // the store's message when the result could not be saved
  };
  cancelFlag_ = jobs_.run(
      [roots = std::move(roots), options = std::move(options), store = store_,
       previous = std::move(previous), progress](const CancelFlag& stop) mutable {
        previous.reset();
        const Cancelled cancelled = [&stop] { return stop.cancelled(); };
        Found found{DuplicateFinder::find(roots, options, progress, cancelled), {}, {}};
        try {
          store.save(found.result);
        } catch (const std::exception& e) {
          // Not saved: the result is still shown, with the store's reason, since it will not
          // come back at the next start and a cleanup of it is refused.
          found.notSaved = e.what();
        }
        found.ticked = defaultSelection(found.result);
        return found;
      },
      [this](Found found) {
        // Moved, not copied: the worker made both and keeps neither.
        setResult(std::move(found.result));
        setRemove(std::move(found.ticked));
        setScanning(false);
        setStatus(std::move(found.notSaved));
      },
      [this](const std::string& message) {
        setScanning(false);
        setStatus(message);
      });
}

void ScanSession::newScan() {
  if (locked_) return;
  clear();
  setStatus("");
}

void ScanSession::clear() {
  setResult(std::nullopt);
  setRemove({});
}

GroupFilter ScanSession::filter() const { return shownResults_->filter(); }

void ScanSession::setFilter(GroupFilter value) {
  shownResults_->setFilter(value);
  emit filterChanged();
}

void ScanSession::setScanning(bool value) {
  scanning_ = value;
  emit scanningChanged();
}

void ScanSession::setStatus(std::string value) {
  status_ = std::move(value);
  emit statusChanged();
}

void ScanSession::setResult(std::optional<ScanResult> value) {
  results_->resultAboutToChange();
  auto previous = std::make_shared<std::optional<ScanResult>>(std::move(value));
  previous->swap(result_);
  results_->resultChanged();
  indexSizes();
  emit resultChanged();
  jobs_.release(std::move(previous));
}

void ScanSession::setRemove(std::set<std::string> value) {
  remove_ = std::move(value);
  selectedBytes_.reset();
  results_->ticksReset();
  emit removeChanged();
}

void ScanSession::indexSizes() {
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

std::set<std::string> ScanSession::defaultSelection(const ScanResult& result) {
  std::set<std::string> ticked;
  for (const DupGroup& group : result.groups)
    if (group.preselected())
      for (const FileEntry& other : group.others) ticked.insert(other.path);
  return ticked;
}

void ScanSession::resetSelection(const ScanResult& result) {
  if (!locked_) setRemove(defaultSelection(result));
}

void ScanSession::beep() const {
  if (prompts_.beep) prompts_.beep();
}

}  // namespace zwil
