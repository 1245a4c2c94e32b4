#include "ZwilBrumoApp/Model/ScanSession.h"

#include <QMetaObject>

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <functional>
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

void ScanSession::restore(Prepared latest) {
  if (!latest.result || result_ || scanning_ || locked_) {
    jobs_.release(std::make_shared<Prepared>(std::move(latest)));
    return;
  }
  show(std::move(latest));
}

void ScanSession::scan(std::vector<std::string> roots, FindOptions options) {
  if (roots.empty() || scanning_ || locked_) return;
  setScanning(true);
  clear();
  setStatus(ostra::ostraL("Scanning…", "Đang quét…"));

  // Progress lines come back as queued calls of their own; the result, its default selection
  // (made on the worker too, so the GUI thread only takes both in) or the failure as the job's
  // answer.
  const auto progress = [this](const std::string& text) {
    postQueued(this, [this, text] { setStatus(text); });
  };
  struct Found {
    Prepared shown;
    std::string notSaved;  // the store's message when the result could not be saved
  };
  stopFlag_ = jobs_.run(
      [roots = std::move(roots), options = std::move(options), store = store_,
       progress](const Stop& stop) mutable {
        ScanResult result = DuplicateFinder::find(roots, options, progress, stop);
        Found found;
        try {
          store.save(result);
        } catch (const std::exception& e) {
          // Not saved: the result is still shown, with the store's reason, since it will not
          // come back at the next start and a cleanup of it is refused.
          found.notSaved = e.what();
        }
        std::set<std::string> ticked = defaultSelection(result);
        found.shown = prepare(std::move(result), std::move(ticked));
        return found;
      },
      [this](Found found) {
        // Moved, not copied: the worker made all of it and keeps none.
        show(std::move(found.shown));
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

void ScanSession::clear() { show({}); }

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

void ScanSession::show(Prepared prepared) {
  // What was shown goes to a worker: a large result, its index and its selection take a while
  // to free, and the GUI thread must keep turning.
  // Both are in place before either is announced, so whoever hears of the result already finds
  // its ticks and their sum.
  auto previous = std::make_shared<Prepared>(std::move(prepared));
  ResultsModel::RowIndex rows = results_->resultAboutToChange();
  previous->result.swap(result_);
  previous->sizes.swap(sizeByPath_);
  previous->ticked.swap(remove_);
  selectedBytes_ = previous->tickedBytes;
  previous->rows.swap(rows);
  results_->resultChanged(std::move(rows));
  emit resultChanged();
  results_->ticksReset();
  emit removeChanged();
  jobs_.release(std::move(previous));
}

void ScanSession::setRemove(std::set<std::string> value) {
  auto previous = std::make_shared<std::set<std::string>>(std::move(value));
  previous->swap(remove_);
  selectedBytes_.reset();
  results_->ticksReset();
  emit removeChanged();
  jobs_.release(std::move(previous));
}

ScanSession::Prepared ScanSession::prepare(std::optional<ScanResult> result,
                                           std::set<std::string> ticked) {
  Prepared prepared{std::move(result), {}, {}, std::move(ticked), 0};
  if (!prepared.result) return prepared;
  prepared.rows = ResultsModel::rowsOf(*prepared.result);
  // A path in two groups counts once for each.
  for (const DupGroup& group : prepared.result->groups) {
    int64_t& keeper = prepared.sizes[group.keeper.path];
    keeper = addBytes(keeper, group.keeper.size);
    for (const FileEntry& other : group.others) {
      int64_t& bytes = prepared.sizes[other.path];
      bytes = addBytes(bytes, other.size);
    }
  }
  for (const std::string& path : prepared.ticked)
    if (auto found = prepared.sizes.find(path); found != prepared.sizes.end())
      prepared.tickedBytes = addBytes(prepared.tickedBytes, found->second);
  return prepared;
}

std::set<std::string> ScanSession::defaultSelection(const ScanResult& result) {
  std::set<std::string> ticked;
  for (const DupGroup& group : result.groups)
    if (group.preselected())
      for (const FileEntry& other : group.others) ticked.insert(other.path);
  return ticked;
}

int64_t ScanSession::shownNumber(const DupGroup& group) const {
  if (!result_ || result_->groups.empty()) return group.id;
  const DupGroup* first = result_->groups.data();
  const DupGroup* end = first + result_->groups.size();
  const std::less<const DupGroup*> before;
  if (before(&group, first) || !before(&group, end)) return group.id;
  return (&group - first) + 1;
}

void ScanSession::dropMissingFiles(ScanResult& result) {
  const auto gone = [](const FileEntry& file) {
    struct stat st {};
    return ::lstat(file.path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
  };
  std::erase_if(result.groups, [&gone](DupGroup& group) {
    if (gone(group.keeper)) return true;
    std::erase_if(group.others, gone);
    return group.others.empty();
  });
}

void ScanSession::resetSelection(const ScanResult& result) {
  if (!locked_) setRemove(defaultSelection(result));
}

void ScanSession::beep() const {
  if (prompts_.beep) prompts_.beep();
}

}  // namespace zwil
