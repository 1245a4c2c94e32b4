// BrumoModel: the file scan, run by one worker thread per scan.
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
  if (folders_.empty() || scanning_) return;
  setScanning(true);
  // The previous result and selection are freed on the worker: for a large scan that takes a
  // while, and the GUI thread must keep turning.
  auto previous = std::make_shared<std::pair<std::optional<ScanResult>, std::set<std::string>>>(
      std::move(result_), std::move(remove_));
  setResult(std::nullopt);
  setRemove({});
  setStatus(ostra::ostraL("Scanning…", "Đang quét…"));

  cancelFlag_ = std::make_shared<CancelFlag>();
  // The previous worker has already sent its result (scanning was false); joining only reaps it.
  if (scanWorker_.joinable()) scanWorker_.join();

  scanWorker_ = std::thread([this, roots = folders_, options = findOptions(similar(), minSizeMB()),
                             flag = cancelFlag_, previous = std::move(previous)]() mutable {
    previous.reset();
    const auto post = [this](auto call) {
      QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    const Progress progress = [&post, this](const std::string& text) {
      post([this, text] { setStatus(text); });
    };
    const Cancelled cancelled = [&flag] { return flag->cancelled(); };
    try {
      auto found = std::make_shared<ScanResult>(DuplicateFinder::find(roots, options, progress, cancelled));
      try {
        ZwilStore(ZwilStore::defaultBase()).save(*found);
      } catch (const std::exception&) {
        // Not saved: the result is still shown, it just will not come back at the next start.
      }
      // The default selection is made here too; the GUI thread only takes both in.
      auto ticked = std::make_shared<std::set<std::string>>(defaultSelection(*found));
      post([this, found, ticked] { finishScan(found, ticked, std::nullopt); });
    } catch (const std::exception& e) {
      post([this, message = std::string(e.what())] { finishScan(nullptr, nullptr, message); });
    }
  });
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
  setResult(std::nullopt);
  setRemove({});
  setStatus("");
}

}  // namespace zwil
