// BrumoModel: the file scan, run by one worker thread per scan.
#include <QMetaObject>

#include <exception>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/BrumoModel.h"
#include "ZwilBrumoApp/FindRequest.h"
#include "ZwilCore/Engine/Find/DuplicateFinder.h"

namespace zwil {

void BrumoModel::scan() {
  if (folders_.empty() || scanning_) return;
  setScanning(true);
  setResult(std::nullopt);
  setRemove({});
  setStatus(ostra::ostraL("Scanning…", "Đang quét…"));

  cancelFlag_ = std::make_shared<CancelFlag>();
  // The previous worker has already sent its result (scanning was false); joining only reaps it.
  if (scanWorker_.joinable()) scanWorker_.join();

  scanWorker_ = std::thread([this, roots = folders_, options = findOptions(similar(), minSizeMB()),
                             flag = cancelFlag_] {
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
      post([this, found] { finishScan(found, std::nullopt); });
    } catch (const std::exception& e) {
      post([this, message = std::string(e.what())] { finishScan(nullptr, message); });
    }
  });
}

void BrumoModel::finishScan(std::shared_ptr<ScanResult> found, std::optional<std::string> failure) {
  if (found) {
    setResult(*found);
    resetSelection(*found);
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
