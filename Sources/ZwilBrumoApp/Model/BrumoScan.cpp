// BrumoModel: the file scan, run as a job (one worker per scan).
#include <QMetaObject>

#include <exception>
#include <set>
#include <string>
#include <utility>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/BrumoModel.h"
#include "ZwilBrumoApp/Model/FindRequest.h"
#include "ZwilCore/Engine/Find/DuplicateFinder.h"

namespace zwil {

void BrumoModel::scan() {
  if (folders_.empty() || scanning_ || busy_) return;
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
    QMetaObject::invokeMethod(
        this, [this, text] { setStatus(text); }, Qt::QueuedConnection);
  };
  struct Found {
    std::shared_ptr<ScanResult> result;
    std::shared_ptr<std::set<std::string>> ticked;
  };
  cancelFlag_ = jobs_.run(
      [roots = folders_, options = findOptions(similar(), minSizeMB()), store = store_,
       previous = std::move(previous), progress](const CancelFlag& stop) mutable {
        previous.reset();
        const Cancelled cancelled = [&stop] { return stop.cancelled(); };
        auto found = std::make_shared<ScanResult>(
            DuplicateFinder::find(roots, options, progress, cancelled));
        try {
          store.save(*found);
        } catch (const std::exception&) {
          // Not saved: the result is still shown, it just will not come back at the next start.
        }
        return Found{found, std::make_shared<std::set<std::string>>(defaultSelection(*found))};
      },
      [this](Found found) { finishScan(found.result, found.ticked, std::nullopt); },
      [this](const std::string& message) { finishScan(nullptr, nullptr, message); });
}

void BrumoModel::finishScan(std::shared_ptr<ScanResult> found, std::shared_ptr<std::set<std::string>> ticked,
                            std::optional<std::string> failure) {
  if (found) {
    // Moved, not copied: the worker made both and keeps neither.
    setResult(std::move(*found));
    setRemove(std::move(*ticked));
    setScanning(false);
    setStatus("");
  } else {
    setScanning(false);
    setStatus(failure.value_or(""));
  }
}

void BrumoModel::scanSelected() {
  if (!folders_.empty()) scan();
  if (includePhotos_) scanPhotos();
}

void BrumoModel::newScan() {
  if (busy_) return;
  setResult(std::nullopt);
  setRemove({});
  setStatus("");
}

}  // namespace zwil
