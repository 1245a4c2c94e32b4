// PhotoActions: the date range, the group listing and the find action.

#include <charconv>
#include <cmath>
#include <ctime>

#include "OstraCore/AgentAction.h"
#include "OstraCore/Arguments.h"
#include "OstraCore/ByteFormat.h"
#include "Platform/Ascii.h"
#include "Platform/Int64Range.h"
#include "Platform/Unicode.h"
#include "ZwilCore/Actions/Photos/PhotoActions.h"
#include "ZwilCore/Actions/Photos/PhotoTexts.h"
#include "ZwilCore/Engine/FindOptions.h"
#include "ZwilCore/Engine/Photos/PhotoGrouping.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Photos/PhotoScanResult.h"
#include "ZwilCore/Engine/ScanID.h"
#include "ZwilCore/Engine/ShownText.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace zwil::PhotoActions {

namespace {

using platform::kInt64End;
// Both years are accepted. For 2100 the end of the range is still computed, as the start of 2101.
constexpr int64_t kFirstYear = 1990;
constexpr int64_t kLastYear = 2100;
constexpr int64_t kDefaultSimilarity = 5;
// Limits the text only. The saved scan keeps all its groups, and the later actions can pick those
// that were not listed.
constexpr std::size_t kListedGroups = 30;
constexpr std::size_t kListedExtras = 5;

// The start of 1 January of `year` in the local calendar and time zone.
Date newYear(int64_t year) {
  // tm_year counts from 1900, so 2025 is stored as 125; months count from 0, days from 1.
  std::tm parts{};
  parts.tm_year = static_cast<int>(year - 1900);
  parts.tm_mon = 0;
  parts.tm_mday = 1;
  // A negative value lets mktime work out whether daylight saving time applies on that day. A
  // fixed 0 or 1 could shift the result by an hour in some time zones.
  parts.tm_isdst = -1;
  const std::time_t t = std::mktime(&parts);
  return dateFromMillis(static_cast<double>(t) * 1000.0);
}

// A decimal integer with an optional sign and nothing else; nothing on overflow.
std::optional<int64_t> wholeNumber(std::string_view text) {
  // from_chars accepts a minus sign but no plus, so one leading plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: ec reports overflow or a missing number, while "30x" parses as 30
  // without an error and is caught only because end stops before the x.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string sizeText(const PhotoAsset& photo) {
  return std::to_string(photo.width) + "\u00d7" + std::to_string(photo.height);
}

}  // namespace

// A year takes precedence: when one is given, since is neither used nor checked. With neither,
// both bounds stay empty and the scope reads "all photos".
Range range(std::optional<int64_t> year, const std::optional<std::string>& since, Date now) {
  if (year) {
    if (*year < kFirstYear || *year > kLastYear) throw ostra::ActionError(std::string(PhotoTexts::yearMessage));
    // The end is the next New Year, so 2025 runs from 1 January 2025 to 1 January 2026, local
    // time.
    return Range{newYear(*year), newYear(*year + 1), "photos taken in " + std::to_string(*year)};
  }
  if (!since) return Range{std::nullopt, std::nullopt, "all photos"};
  // Trimming and lowercasing first lets " 30D " pass as "30d".
  const std::string text = platform::asciiLower(platform::trimWhitespace(*since, false));
  // Splits by visible character rather than by byte, so a last character of several bytes is cut
  // off whole. "30d" leaves "30"; "d" alone or an empty text leaves no count and is refused.
  const std::vector<std::size_t> bounds = platform::graphemeBoundaries(text);
  // Everything but the last character must be the count, and that character must be "d".
  const std::size_t lastStart = bounds.size() >= 2 ? bounds[bounds.size() - 2] : 0;
  const std::optional<int64_t> days = wholeNumber(std::string_view(text).substr(0, lastStart));
  if (!days || *days < 0 || !text.ends_with('d')) throw ostra::ActionError(std::string(PhotoTexts::sinceMessage));
  // A day is a fixed 86400 seconds, not a calendar day: 30 days are 2,592,000,000 ms before now.
  // The product is formed in double, so a huge count cannot overflow an integer. "0d" is accepted
  // and starts at now.
  const Date from = now + Millis(static_cast<double>(*days) * -86400.0 * 1000.0);
  return Range{from, std::nullopt, "photos from the last " + std::to_string(*days) + " days"};
}

// Fractions are cut off, so 2025.9 means 2025. Whether the year is plausible is left to range().
std::optional<int64_t> year(const ostra::Arguments& arguments) {
  const std::optional<double> value = arguments.numberIfPresent("year");
  if (!value) return std::nullopt;
  const double whole = std::trunc(*value);
  // Converting a double outside the range of int64_t is undefined behavior, so infinities, NaN and
  // huge values must be refused before the cast.
  if (!std::isfinite(whole) || whole >= kInt64End || whole < -kInt64End)
    throw ostra::ActionError(std::string(PhotoTexts::yearMessage));
  return static_cast<int64_t>(whole);
}

int64_t similarity(const ostra::Arguments& arguments) {
  const std::optional<double> value = arguments.numberIfPresent("similarity");
  if (!value) return kDefaultSimilarity;
  // A text that reads as not-a-number is no number at all.
  if (std::isnan(*value)) throw ostra::ActionError(std::string(PhotoTexts::similarityMessage));
  // Values out of range are clamped, not refused: -3 gives 0, 7.9 gives 7 if the maximum allows
  // it, and infinity gives kMaxSimilarity. The clamp also keeps the cast below within range.
  const double whole = std::trunc(*value);
  if (whole <= 0) return 0;
  if (whole >= static_cast<double>(kMaxSimilarity)) return kMaxSimilarity;
  return static_cast<int64_t>(whole);
}

std::string lines(const PhotoScanResult& scan, std::size_t limit) {
  std::string text;
  for (std::size_t g = 0; g < scan.groups.size() && g < limit; ++g) {
    const PhotoGroup& group = scan.groups[g];
    // Breaks go between groups, so the text does not end in one; find() appends its closing
    // sentence directly.
    if (g > 0) text += "\n";
    text += "#" + std::to_string(group.id) + " " +
            (group.kind == DupGroup::Kind::exact ? "identical" : "similar") + " \u2014 keep " +
            shownText(group.keeper.filename) + " (" + sizeText(group.keeper) + (group.keeper.favorite ? ", favorite" : "") +
            ")\n";
    for (std::size_t i = 0; i < group.others.size() && i < kListedExtras; ++i) {
      if (i > 0) text += "\n";
      text += "    extra " + shownText(group.others[i].filename) + " (" + sizeText(group.others[i]) + ")";
    }
    // With 8 extras, five are listed and this line says 3 more.
    if (group.others.size() > kListedExtras)
      text += "\n    \u2026and " + std::to_string(group.others.size() - kListedExtras) + " more";
  }
  return text;
}

Found find(const ostra::Arguments& arguments, const PhotoLibrary::PhotoQuestions& questions,
           const ZwilStore& store, const Stop& stop) {
  // Year and since are checked before access is requested, so a bad date argument fails without
  // touching the photo library.
  const std::optional<int64_t> y = year(arguments);
  const std::optional<std::string> since = arguments.optionalString("since");
  const Range r = range(y, since, zwil::now());
  PhotoLibrary::ensureAccess(questions);
  PhotoLibrary::FetchReport report;
  const std::vector<PhotoAsset> assets =
      PhotoLibrary::fetch(store.base, r.from, r.to, {}, stop, &report);
  const int64_t strictness = similarity(arguments);
  const bool similar = arguments.boolean("similar_images", true);

  PhotoScanResult scan;
  scan.id = "photos-" + DuplicateFinder::newID();
  scan.created = zwil::now();
  scan.scope = r.scope;
  scan.scanned = static_cast<int64_t>(assets.size());
  scan.groups = PhotoGrouping::group(assets, similar, strictness);
  // Without this stamp loadScan in the album and delete actions would treat the new scan as not
  // found.
  scan.rules = PhotoScanResult::currentRules;
  // Saved before the text is built, because the text tells the user an id that later requests must
  // be able to load. A scan without duplicates is saved too.
  store.savePhotos(scan);

  const std::string unread =
      report.withoutMetadata > 0
          ? PhotoTexts::metadataUnread(report.withoutMetadata, report.metadataUnavailable)
          : std::string();
  // Built as a string of its own because the returns below move the scan into the result, and its
  // fields should not be read after that.
  const std::string among = std::to_string(scan.scanned) + " " + scan.scope;
  if (scan.groups.empty())
    return Found{std::move(scan), "No duplicate photos among " + among + "." + unread};
  std::string text = "Photo scan " + scan.id + ": " + std::to_string(scan.groups.size()) + " group(s), " +
                     std::to_string(scan.duplicateCount()) + " extra photo(s)";
  // The size is left out when nothing would be freed, instead of reading "about" zero.
  if (scan.reclaimBytes() > 0) text += ", about " + ostra::formatBytes(scan.reclaimBytes());
  text += " among " + among + "." + unread + "\n" + lines(scan, kListedGroups) +
          std::string(PhotoTexts::findClosing) + scan.id + ".";
  return Found{std::move(scan), std::move(text)};
}

ostra::ActionResult findLocal(const ostra::Arguments& arguments,
                              const PhotoLibrary::PhotoQuestions& questions, const ZwilStore& store,
                              const Stop& stop) {
  // Only the text is returned; the scan itself is already in the store.
  return ostra::ActionResult{find(arguments, questions, store, stop).text, std::nullopt};
}

}  // namespace zwil::PhotoActions
