#include "ZwilBrumoApp/Model/PhotoController.h"

#include <charconv>
#include <exception>
#include <variant>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/ByteFormat.h"
#include "OstraCore/JSONValue.h"
#include "OstraCore/OstraL.h"
#include "Platform/LinuxWording.h"
#include "ZwilBrumoApp/Model/AppWording.h"
#include "ZwilBrumoApp/Model/FolderFacts.h"
#include "ZwilBrumoApp/Model/Jobs.h"
#include "ZwilCore/Actions/Photos/PhotoActions.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil {

namespace {

// The year typed, when it reads as a whole number: spaces and tabs around it, one optional sign,
// decimal digits only, within the signed 64-bit range.
std::optional<int64_t> typedYear(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // One sign at most, then digits only: "+-5" and "--5" read as no year.
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  // from_chars takes a leading '-' but no '+'.
  text = text.front() == '-' ? text : digits;
  int64_t year = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return year;
}

}  // namespace

PhotoController::PhotoController(Jobs& jobs, const ZwilStore& store,
                                 const ostra::ActionRegistry& actions,
                                 PhotoLibrary::PhotoQuestions questions, QObject* parent)
    : QObject(parent),
      jobs_(jobs),
      store_(store),
      actions_(actions),
      questions_(std::move(questions)) {}

void PhotoController::setYear(std::string value) {
  year_ = std::move(value);
  emit yearChanged();
}

void PhotoController::setStatus(std::string value) {
  status_ = std::move(value);
  emit statusChanged();
}

void PhotoController::setNeedsAccess(bool value) {
  needsAccess_ = value;
  emit needsAccessChanged();
}

void PhotoController::setBusy(bool value) {
  busy_ = value;
  emit busyChanged();
}

void PhotoController::setIncludePhotos(bool value) {
  includePhotos_ = value;
  emit includePhotosChanged();
}

void PhotoController::setScan(std::optional<PhotoScanResult> value) {
  // Shown from elsewhere: the next look at the latest reads it again.
  readStamp_.reset();
  ++shown_;
  scan_ = std::move(value);
  emit scanChanged();
}

void PhotoController::restoreLatest(std::optional<PhotoScanResult> scan,
                                    std::optional<std::string> stamp) {
  // A scan shown (or cleared) meanwhile is newer than this read.
  if (shown_ > 0 || busy_) return;
  if (scan) setScan(std::move(scan));
  readStamp_ = std::move(stamp);
}

std::optional<std::string> PhotoController::folderStamp(const ZwilStore& store) {
  return FolderFacts::changeStamp(store.photoScansFolder().string());
}

void PhotoController::showLatest() {
  // Reading the latest reads the head of every saved photo scan: on a worker.
  struct Look {
    std::optional<std::string> stamp;
    bool read = false;  // false: the folder is as it was at the last read
    std::optional<PhotoScanResult> scan;
  };
  jobs_.run(
      [store = store_, last = readStamp_](const Stop&) {
        Look look;
        look.stamp = folderStamp(store);
        if (last && look.stamp == last) return look;
        look.read = true;
        look.scan = store.loadPhotos("latest");
        return look;
      },
      [this, shown = shown_](Look look) {
        if (!look.read || shown != shown_) return;
        setScan(std::move(look.scan));
        readStamp_ = std::move(look.stamp);
      },
      [](const std::string&) {});
}

void PhotoController::askAccess() { PhotoLibrary::askAccess(questions_); }

void PhotoController::scanPhotos() {
  setNeedsAccess(false);
  setBusy(true);
  setStatus(wording(platform::LinuxWording::kWindowPhotoScanning));
  setScan(std::nullopt);
  ostra::JSONValue::Object arguments;
  if (const auto year = typedYear(year_)) arguments["year"] = ostra::JSONValue(*year);
  // The scan the find made comes back with it: another saved meanwhile (a request of the tool)
  // is not the one to show.
  jobs_.run(
      [questions = questions_, store = store_,
       arguments = ostra::Arguments{std::move(arguments)}](const Stop& stop) {
        using Answer = std::variant<PhotoActions::Found, Failure>;
        try {
          // The job's stop ends the fetch too.
          return Answer(PhotoActions::find(arguments, questions, store, stop));
        } catch (const std::exception& e) {
          return Answer(failureOf(e.what()));
        }
      },
      [this](std::variant<PhotoActions::Found, Failure> answer) {
        if (auto* failure = std::get_if<Failure>(&answer)) return fail(std::move(*failure));
        setScan(std::move(std::get<PhotoActions::Found>(answer).scan));
        setStatus(photoSummary(*scan_));
        setBusy(false);
      },
      [this](const std::string& message) { fail({message}); });
}

void PhotoController::photoAction(const std::string& name) {
  if (!scan_) return;
  setBusy(true);
  ostra::JSONValue::Object arguments;
  arguments["scan_id"] = ostra::JSONValue(scan_->id);
  const bool album = name == "album_photo_duplicates";
  jobs_.run(
      [&registry = actions_, name,
       arguments = std::move(arguments)](const Stop& stop) -> std::optional<Failure> {
        try {
          registry.run(name, arguments, stop);
          return std::nullopt;
        } catch (const std::exception& e) {
          return failureOf(e.what());
        }
      },
      [this, album, extras = scan_->duplicateCount()](std::optional<Failure> failure) {
        if (failure) return fail(std::move(*failure));
        setStatus(album ? wording(platform::LinuxWording::kWindowPhotosCollected,
                                  {extras, std::string(PhotoLibrary::albumName)})
                        : wording(platform::LinuxWording::kWindowPhotosDeleted));
        setBusy(false);
      },
      [this](const std::string& message) { fail({message}); });
}

void PhotoController::fail(Failure failure) {
  if (failure.needsAccess) setNeedsAccess(true);
  setStatus(std::move(failure.line));
  setBusy(false);
}

PhotoController::Failure PhotoController::failureOf(const std::string& message) {
  // A folder this user cannot change is named with its permissions, which the access dialog
  // cannot give: the dialog is not offered.
  if (PhotoLibrary::outOfReach())
    return {PhotoLibrary::withRealPlaces(wording(platform::LinuxWording::kWindowPhotosRestricted))};
  // The recorded access alone decides: while it is missing, every failure asks for it.
  switch (PhotoLibrary::accessStatus()) {
    case platform::PhotoAccess::denied:
    case platform::PhotoAccess::restricted:
      return {wording(platform::LinuxWording::kWindowPhotosDenied), true};
    case platform::PhotoAccess::limited:
      return {wording(platform::LinuxWording::kWindowPhotosLimited), true};
    case platform::PhotoAccess::authorized:
    case platform::PhotoAccess::notDetermined: break;
  }
  return {message};
}

std::string PhotoController::photoSummary(const PhotoScanResult& scan) {
  if (scan.groups.empty())
    return ostra::ostraL("No duplicate photos among %@ photos. 🎉",
                         "Không có ảnh trùng trong %1$@ ảnh. 🎉", scan.scanned);
  int64_t identical = 0, identicalBytes = 0, similar = 0;
  for (const PhotoGroup& group : scan.groups) {
    const auto extras = static_cast<int64_t>(group.others.size());
    if (group.kind == DupGroup::Kind::exact) {
      identical += extras;
      identicalBytes = addBytes(identicalBytes, group.reclaimBytes());
    } else {
      similar += extras;
    }
  }
  return ostra::ostraL(
      "%@ photos checked: %@ identical copies (%@) and %@ similar photos to review. Nothing was "
      "changed.",
      "Đã xem %1$@ ảnh: %2$@ bản sao giống hệt (%3$@) và %4$@ ảnh gần giống để bạn xem lại. Chưa "
      "thay đổi gì.",
      scan.scanned, identical, ostra::ostraBytes(identicalBytes), similar);
}

}  // namespace zwil
