// PhotoLibrary::fetch: the catalogue refreshed, then every photo in the date range with the
// fingerprints of its stored thumbnail (made with the thumbnail, so a fetch reads no pixels).

#include <sys/stat.h>

#include <utility>

#include "Platform/AtomicFile.h"
#include "Platform/FileFacts.h"
#include "Platform/PhotoCatalogue.h"
#include "Platform/PhotoMetadata.h"
#include "ZwilCore/Engine/Photos/PhotoCatalogueAccess.h"
#include "ZwilCore/Engine/Photos/PhotoIndex.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Similar/ImageReader.h"
#include "ZwilCore/Engine/Walk/Scanner.h"
#include "ZwilCore/Engine/ZwilError.h"

namespace zwil::PhotoLibrary {

namespace {

// Progress is reported after every this many photos.
constexpr int64_t kProgressStep = 200;

// The file at the row's path with its exact times, while it is the file the row describes (the
// one its thumbnail was made from: device, inode, size, modification time and, where the row keeps
// it, inode change time): a photo changed since it was read is recorded as no file, so no
// deletion can take it for what the scan showed.
std::optional<PhotoFile> fileOf(const platform::CataloguePhoto& p) {
  struct stat st {};
  if (::lstat(p.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const platform::ExactTimes now = platform::exactTimesOf(st);
  if (platform::recordedDevice(st.st_dev) != p.device ||
      static_cast<uint64_t>(st.st_ino) != p.inode || st.st_size != p.size ||
      platform::timestampMillis(st.st_mtim) != p.modifiedMillis ||
      (p.changedNanos && now.changedNs != *p.changedNanos))
    return std::nullopt;
  return PhotoFile{p.path, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   st.st_size, now};
}

// Takes the row's texts and grid over: the rows are not needed after.
PhotoAsset assetOf(platform::CataloguePhoto&& p) {
  PhotoAsset a;
  a.file = fileOf(p);
  a.id = std::move(p.id);
  a.filename = p.filename.empty() ? std::string("photo") : std::move(p.filename);
  a.created = dateFromMillis(p.createdMillis);
  a.width = p.width;
  a.height = p.height;
  a.bytes = p.size;
  a.favorite = p.favorite;
  // Made from the stored thumbnail when it was stored.
  a.dhash = p.dhash;
  a.chroma = std::move(p.grid);
  return a;
}

}  // namespace

std::vector<PhotoAsset> fetch(const std::filesystem::path& dataFolder, std::optional<Date> from,
                              std::optional<Date> to, const FetchProgress& progress,
                              const Stop& cancelled, FetchReport* report) {
  requireFolder();
  const std::string library = libraryFolder();
  Scanner::validateRoot(library);
  std::vector<platform::CataloguePhoto> rows =
      withCatalogue(dataFolder, [&](platform::PhotoCatalogue& c) {
        return PhotoIndex::refreshedPhotos(c, library, cancelled);
      });

  std::vector<platform::CataloguePhoto*> inRange;
  inRange.reserve(rows.size());
  for (platform::CataloguePhoto& p : rows) {
    const Date created = dateFromMillis(p.createdMillis);
    if ((!from || created >= *from) && (!to || created < *to)) inRange.push_back(&p);
  }

  // A photo read without the image module has no print: compared with nothing, it would pass for
  // a photo without duplicates. Without the metadata module only its date and rating are missing.
  int64_t withoutMetadata = 0;
  for (const platform::CataloguePhoto* p : inRange) {
    if (p->readWithoutImages && !ImageReader::ready())
      throw ZwilError("Could not look at photos: " + ImageReader::unavailableReason() + ".");
    if (p->readWithoutMetadata) ++withoutMetadata;
  }
  if (report) {
    *report = FetchReport{};
    if (withoutMetadata > 0) {
      report->withoutMetadata = withoutMetadata;
      report->metadataUnavailable = platform::photoMetadataUnavailable();
    }
  }

  const auto total = static_cast<int64_t>(inRange.size());
  std::vector<PhotoAsset> out;
  out.reserve(inRange.size());
  for (int64_t i = 0; i < total; ++i) {
    if (stopped(cancelled)) throw ZwilError("Scan cancelled.");
    out.push_back(assetOf(std::move(*inRange[static_cast<size_t>(i)])));
    if (progress && i % kProgressStep == 0) progress(i, total);
  }
  return out;
}

}  // namespace zwil::PhotoLibrary
