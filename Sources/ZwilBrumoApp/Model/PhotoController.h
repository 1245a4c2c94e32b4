#pragma once
// Photo-library work from the window: the photo scan it shows, the year to scan, the status
// line, whether access is missing, and the album and delete actions on the shown scan.
//
// GUI thread: every field is read and written there; the find and the actions run as jobs and
// ask their questions from the worker through the photo questions given.

#include <QObject>

#include <optional>
#include <string>

#include "ZwilCore/Engine/Photos/PhotoQuestions.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"

namespace ostra {
class ActionRegistry;
}

namespace zwil {

class Jobs;
struct ZwilStore;

class PhotoController : public QObject {
  Q_OBJECT

 public:
  // Shows no photo scan until the owner hands over the latest, read on a worker. Runs the photo
  // actions of `actions`, which must ask through `questions`. Everything given must outlive the
  // controller.
  PhotoController(Jobs& jobs, const ZwilStore& store, const ostra::ActionRegistry& actions,
                  PhotoLibrary::PhotoQuestions questions, QObject* parent = nullptr);

  const std::string& year() const { return year_; }
  void setYear(std::string value);
  const std::string& status() const { return status_; }
  void setStatus(std::string value);
  bool needsAccess() const { return needsAccess_; }
  bool busy() const { return busy_; }
  bool includePhotos() const { return includePhotos_; }
  void setIncludePhotos(bool value);
  const std::optional<PhotoScanResult>& scan() const { return scan_; }
  // The latest photo scan read at start, with the stamp of the folder taken before the read;
  // dropped when a scan is shown meanwhile.
  void restoreLatest(std::optional<PhotoScanResult> scan, std::optional<std::string> stamp);
  // Shows the store's latest photo scan (after requests of the tool, which may have saved one);
  // reads it, on a worker, only when the photo scans' folder changed since the last read. A scan
  // shown meanwhile (one found here) keeps its place.
  void showLatest();
  // What tells a change of the photo scans' folder of `store`: an entry written, renamed or
  // removed changes it. Absent when the folder cannot be looked at.
  static std::optional<std::string> folderStamp(const ZwilStore& store);

  // The find on a worker, asking the photo questions; shows the scan it made.
  void scanPhotos();
  // "album_photo_duplicates" or "delete_photo_duplicates" on the shown photo scan.
  void photoAction(const std::string& name);
  // Asks for access to the photo library now, on this thread, and keeps the answer.
  void askAccess();
  // What a failed photo operation shows: its line, and whether access is missing. Decided from
  // the message and the library as it is now (a stat of the folder, a read of the grant file), so
  // on the worker that failed. Any thread.
  struct Failure {
    std::string line;
    bool needsAccess = false;
  };
  static Failure failureOf(const std::string& message);
  static std::string photoSummary(const PhotoScanResult& scan);

 signals:
  void yearChanged();
  void statusChanged();
  void needsAccessChanged();
  void busyChanged();
  void includePhotosChanged();
  void scanChanged();

 private:
  void setNeedsAccess(bool value);
  void setBusy(bool value);
  void setScan(std::optional<PhotoScanResult> value);
  void fail(Failure failure);

  Jobs& jobs_;
  const ZwilStore& store_;
  const ostra::ActionRegistry& actions_;
  const PhotoLibrary::PhotoQuestions questions_;
  std::string year_;
  std::string status_;
  bool needsAccess_ = false;
  bool busy_ = false;
  bool includePhotos_ = false;
  std::optional<PhotoScanResult> scan_;
  // The folder's stamp when the scan shown was read as the latest; absent when the scan shown
  // came from elsewhere (or the folder could not be looked at), so the next look reads again.
  std::optional<std::string> readStamp_;
  int shown_ =
      0;  // counts the scans shown, so a late look at the latest (or start) knows it is late
};

}  // namespace zwil
