/*
 * Collects a photo's capture time, rating and orientation from the fields that a separately loaded
 * module returns for the photo and its XMP sidecars. readPhotoMetadata loads the module on first
 * use, reads the photo, then goes through the sidecars its caller passes. Date strings take the
 * EXIF or the XMP parser, and both end in millisOf, which gives milliseconds since 1970. A capture
 * time inside the photo wins over a sidecar's, while a sidecar's rating wins over the embedded
 * one.
 */
#include "Platform/PhotoMetadata.h"

#include <sys/stat.h>

#include <ctime>
#include <mutex>

#include "Platform/FileIO.h"
#include "Platform/LoadableModule.h"
#include "ZwilMeta/MetaModule.h"

namespace platform {

namespace {

using MetaModule = LoadedModule<ZwilMetaApi>;

std::once_flag gOnce;
MetaModule gModule;

// libexiv2 lives in its own module, loaded and started on the first read.
const MetaModule& metaModule() {
  // Once this block has returned it does not run again, so a failed load stays failed: later reads
  // see the same null api and reason.
  std::call_once(gOnce, [] {
    gModule = loadModule<ZwilMetaApi>("libzwilmeta.so", kZwilMetaEntry, kZwilMetaVersion,
                                      "the photo metadata module");
    if (gModule.api) gModule.api->start();
  });
  return gModule;
}

// The fields one read of the module gave, handed back to it at the end of their scope.
class Fields {
 public:
  explicit Fields(const ZwilMetaApi& api) : api_(api) {}
  ~Fields() { api_.freeValues(&values_); }
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  ZwilMetaValues* out() { return &values_; }
  // Copies the bytes, so the result outlives freeValues. A null pointer means the field is absent;
  // a present field of size zero gives an empty string.
  std::optional<std::string> text(ZwilMetaField field) const {
    const ZwilMetaText& t = values_.field[field];
    if (!t.text) return std::nullopt;
    return std::string(t.text, t.size);
  }

 private:
  const ZwilMetaApi& api_;
  ZwilMetaValues values_{};
};

// Reads exactly n digits, with no sign or space allowed. On failure `out` may already be
// overwritten, so callers give up rather than use it.
bool number(std::string_view s, std::size_t at, std::size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// Seconds east of UTC for "+HH:MM", "-HH:MM", "+HHMM" or "Z".
std::optional<int> offsetSeconds(std::string_view s) {
  if (s == "Z") return 0;
  if (s.size() < 5 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
  int h = 0;
  int m = 0;
  // "+05:30" has its minutes at 4 and "+0530" at 3; both give 5 * 3600 + 30 * 60 = 19800. The
  // exact size check below refuses trailing text.
  const std::size_t minutesAt = s[3] == ':' ? 4 : 3;
  if (!number(s, 1, 2, h) || !number(s, minutesAt, 2, m) || s.size() != minutesAt + 2 || h > 23 ||
      m > 59)
    return std::nullopt;
  return (s[0] == '-' ? -1 : 1) * (h * 3600 + m * 60);
}

// Checks each part by itself, not the day against its month. Second 60 admits a leap second.
bool plausible(int y, int mo, int d, int h, int mi, int sec) {
  return y >= 1 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h <= 23 && mi <= 59 && sec <= 60;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day comes last; January and February belong to the
  // year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::optional<double> millisOf(int y, int mo, int d, int h, int mi, int sec, double fraction,
                               std::optional<int> offset) {
  if (!plausible(y, mo, d, h, mi, sec)) return std::nullopt;
  if (offset) {
    const int64_t days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    // Clocks east of UTC run ahead, so the offset is subtracted: 12:00 at +02:00 is 10:00 UTC.
    const int64_t seconds = days * 86400 + h * 3600 + mi * 60 + sec - *offset;
    return static_cast<double>(seconds) * 1000.0 + fraction * 1000.0;
  }
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = sec;
  // Without an offset the time is taken as local to this machine's time zone; -1 lets mktime work
  // out whether daylight saving applied.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11)) return std::nullopt;
  return static_cast<double>(t) * 1000.0 + fraction * 1000.0;
}

// Takes -1 to 5 and drops a fraction, so "3.7" gives 3. Text that does not start with a number
// makes stod throw, which counts as no rating.
std::optional<int> ratingOf(const std::optional<std::string>& value) {
  if (!value || value->empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const double stars = std::stod(*value, &used);
    if (stars < -1 || stars > 5) return std::nullopt;
    return static_cast<int>(stars);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<double> xmpCaptured(const Fields& xmp) {
  // The order is the preference; a first date that does not parse falls through to the second.
  for (const ZwilMetaField field : {kZwilMetaXmpCreateDate, kZwilMetaXmpDateCreated}) {
    if (auto v = xmp.text(field))
      if (auto ms = xmpDateMillis(*v)) return ms;
  }
  return std::nullopt;
}

std::optional<int> xmpRating(const Fields& xmp) { return ratingOf(xmp.text(kZwilMetaXmpRating)); }

}  // namespace

std::optional<double> exifDateMillis(std::string_view dateTime, std::string_view offset) {
  // Cameras write ":" between date parts; some tools write "-".
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // Fixed positions as in "2024:05:01 12:30:00"; the separators are not looked at. An all-zero
  // date passes here but is refused by plausible.
  if (dateTime.size() < 19 || !number(dateTime, 0, 4, y) || !number(dateTime, 5, 2, mo) ||
      !number(dateTime, 8, 2, d) || !number(dateTime, 11, 2, h) || !number(dateTime, 14, 2, mi) ||
      !number(dateTime, 17, 2, s))
    return std::nullopt;
  while (!offset.empty() && (offset.back() == ' ' || offset.back() == '\0')) offset.remove_suffix(1);
  std::optional<int> east;
  if (!offset.empty()) {
    east = offsetSeconds(offset);
    // An offset that is given but unreadable discards the date, since falling back to local time
    // could shift it by hours.
    if (!east) return std::nullopt;
  }
  return millisOf(y, mo, d, h, mi, s, 0.0, east);
}

std::optional<double> xmpDateMillis(std::string_view t) {
  // Parts left out keep these defaults: "2024-05" means 1 May at midnight.
  int y = 0, mo = 1, d = 1, h = 0, mi = 0, s = 0;
  double fraction = 0;
  if (!number(t, 0, 4, y)) return std::nullopt;
  std::size_t at = 4;
  if (at < t.size() && t[at] == '-') {
    if (!number(t, at + 1, 2, mo)) return std::nullopt;
    at += 3;
    if (at < t.size() && t[at] == '-') {
      if (!number(t, at + 1, 2, d)) return std::nullopt;
      at += 3;
    }
  }
  if (at < t.size() && t[at] == 'T') {
    // A time needs both hours and minutes; seconds and their fraction are optional.
    if (!number(t, at + 1, 2, h) || at + 3 >= t.size() || t[at + 3] != ':' ||
        !number(t, at + 4, 2, mi))
      return std::nullopt;
    at += 6;
    if (at < t.size() && t[at] == ':') {
      if (!number(t, at + 1, 2, s)) return std::nullopt;
      at += 3;
      if (at < t.size() && t[at] == '.') {
        // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05, which becomes 250
        // ms.
        double scale = 0.1;
        ++at;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
          fraction += (t[at] - '0') * scale;
          scale /= 10;
          ++at;
        }
      }
    }
  }
  std::optional<int> east;
  // Whatever is left must be a whole offset, so trailing text refuses the date.
  if (at < t.size()) {
    east = offsetSeconds(t.substr(at));
    if (!east) return std::nullopt;
  }
  return millisOf(y, mo, d, h, mi, s, fraction, east);
}

std::vector<std::string> sidecarCandidates(const std::string& path) {
  // For "a/IMG.jpg" the names are "a/IMG.jpg.xmp" and then "a/IMG.xmp", each also with ".XMP". The
  // order matters when the result is read in turn, because the first sidecar with a rating wins.
  std::vector<std::string> out{path + ".xmp", path + ".XMP"};
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A name that only begins with a dot has no extension to drop.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    out.push_back(path.substr(0, dot) + ".xmp");
    out.push_back(path.substr(0, dot) + ".XMP");
  }
  return out;
}

std::vector<std::string> sidecarsOf(const std::string& path) {
  std::vector<std::string> out;
  for (std::string& candidate : sidecarCandidates(path)) {
    struct stat st {};
    // lstat makes a symbolic link fail the regular-file test, so linked sidecars are left out.
    if (::lstat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      out.push_back(std::move(candidate));
  }
  return out;
}

PhotoMetadata readPhotoMetadata(const std::string& path, const std::vector<std::string>& sidecars) {
  PhotoMetadata out;
  // Without the module no file shows metadata.
  const ZwilMetaApi* api = metaModule().api;
  if (!api) return out;
  // Held back until the sidecars are read, so that it only fills in when none of them has a
  // rating.
  std::optional<int> embeddedRating;
  {
    Fields photo(*api);
    // A damaged or unknown file gives no fields.
    if (api->readPhoto(path.c_str(), photo.out()) == 0) {
      if (auto original = photo.text(kZwilMetaExifDateTimeOriginal))
        out.capturedMillis = exifDateMillis(
            *original, photo.text(kZwilMetaExifOffsetTimeOriginal).value_or(""));
      if (!out.capturedMillis) out.capturedMillis = xmpCaptured(photo);
      embeddedRating = xmpRating(photo);
      if (!embeddedRating) embeddedRating = ratingOf(photo.text(kZwilMetaExifRating));
      if (auto o = photo.text(kZwilMetaExifOrientation)) {
        // Only a single digit from 1 to 8 is taken; otherwise the field keeps its default.
        if (o->size() == 1 && (*o)[0] >= '1' && (*o)[0] <= '8') out.orientation = (*o)[0] - '0';
      }
    }
  }
  // A sidecar that is missing, too large or not XMP says nothing.
  constexpr std::size_t kLargest = 4 << 20;
  for (const std::string& sidecar : sidecars) {
    const auto packet = readWholeFile(sidecar, kLargest);
    if (!packet || packet->empty()) continue;
    Fields xmp(*api);
    if (api->readPacket(packet->data(), packet->size(), xmp.out()) != 0) continue;
    // Values already found are not replaced, so earlier sidecars take precedence over later ones.
    if (!out.rating) out.rating = xmpRating(xmp);
    if (!out.capturedMillis) out.capturedMillis = xmpCaptured(xmp);
  }
  if (!out.rating) out.rating = embeddedRating;
  return out;
}

// Loads the module if no read has done so yet, so the reason reflects a real attempt.
std::string photoMetadataUnavailable() { return metaModule().reason; }

}  // namespace platform
