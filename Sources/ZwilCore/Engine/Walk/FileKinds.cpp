/*
 * Classifies a file as image, video, audio or other from its path alone, without opening it.
 * Scanner::kind chains the two steps: lowerExtension cuts the extension out and lower-cases it,
 * then kindOfExtension looks it up by binary search. The search runs over kSorted, a copy of the
 * hand-grouped kTable ordered at compile time, so there is nothing to set up at run time and no
 * shared state that changes.
 */
#include "ZwilCore/Engine/Walk/FileKinds.h"

#include <algorithm>
#include <array>
#include <utility>

#include "ZwilCore/Engine/Walk/Scanner.h"

namespace zwil {

namespace {

using Kind = FileEntry::Kind;

// Extensions the desktop's type registries class as image, movie or audio data. Anything else
// (documents, archives, unknown) is `other`.
constexpr std::pair<std::string_view, Kind> kTable[] = {
    // images, camera raw formats included
    {"jpg", Kind::image}, {"jpeg", Kind::image}, {"jpe", Kind::image}, {"jfif", Kind::image},
    {"png", Kind::image}, {"gif", Kind::image}, {"bmp", Kind::image}, {"dib", Kind::image},
    {"tif", Kind::image}, {"tiff", Kind::image}, {"heic", Kind::image}, {"heif", Kind::image},
    {"hif", Kind::image}, {"avif", Kind::image}, {"webp", Kind::image}, {"ico", Kind::image},
    {"icns", Kind::image}, {"cur", Kind::image}, {"svg", Kind::image}, {"svgz", Kind::image},
    {"psd", Kind::image}, {"tga", Kind::image}, {"jp2", Kind::image}, {"j2k", Kind::image},
    {"jpf", Kind::image}, {"jpx", Kind::image}, {"jxl", Kind::image}, {"exr", Kind::image},
    {"hdr", Kind::image}, {"pbm", Kind::image}, {"pgm", Kind::image}, {"ppm", Kind::image},
    {"pnm", Kind::image}, {"xbm", Kind::image}, {"xpm", Kind::image}, {"dds", Kind::image},
    {"pict", Kind::image}, {"pct", Kind::image}, {"raw", Kind::image}, {"dng", Kind::image},
    {"cr2", Kind::image}, {"cr3", Kind::image}, {"crw", Kind::image}, {"nef", Kind::image},
    {"nrw", Kind::image}, {"arw", Kind::image}, {"srf", Kind::image}, {"sr2", Kind::image},
    {"orf", Kind::image}, {"rw2", Kind::image}, {"raf", Kind::image}, {"srw", Kind::image},
    {"pef", Kind::image}, {"x3f", Kind::image}, {"erf", Kind::image}, {"3fr", Kind::image},
    {"mrw", Kind::image}, {"mos", Kind::image}, {"iiq", Kind::image}, {"rwl", Kind::image},
    {"kdc", Kind::image}, {"dcr", Kind::image},
    // video
    {"mov", Kind::video}, {"qt", Kind::video}, {"mp4", Kind::video}, {"m4v", Kind::video},
    {"avi", Kind::video}, {"mkv", Kind::video}, {"webm", Kind::video}, {"wmv", Kind::video},
    {"flv", Kind::video}, {"f4v", Kind::video}, {"mpg", Kind::video}, {"mpeg", Kind::video},
    {"mpe", Kind::video}, {"m1v", Kind::video}, {"m2v", Kind::video}, {"m2t", Kind::video},
    {"mts", Kind::video}, {"m2ts", Kind::video}, {"ts", Kind::video}, {"vob", Kind::video},
    {"3gp", Kind::video}, {"3gpp", Kind::video}, {"3g2", Kind::video}, {"ogv", Kind::video},
    {"dv", Kind::video}, {"mxf", Kind::video}, {"asf", Kind::video}, {"rm", Kind::video},
    {"rmvb", Kind::video}, {"divx", Kind::video}, {"insv", Kind::video},
    // audio
    {"mp3", Kind::audio}, {"m4a", Kind::audio}, {"m4b", Kind::audio}, {"m4p", Kind::audio},
    {"m4r", Kind::audio}, {"aac", Kind::audio}, {"adts", Kind::audio}, {"wav", Kind::audio},
    {"wave", Kind::audio}, {"aif", Kind::audio}, {"aiff", Kind::audio}, {"aifc", Kind::audio},
    {"flac", Kind::audio}, {"ogg", Kind::audio}, {"oga", Kind::audio}, {"opus", Kind::audio},
    {"wma", Kind::audio}, {"caf", Kind::audio}, {"amr", Kind::audio}, {"mid", Kind::audio},
    {"midi", Kind::audio}, {"kar", Kind::audio}, {"ape", Kind::audio}, {"au", Kind::audio},
    {"snd", Kind::audio}, {"ac3", Kind::audio}, {"eac3", Kind::audio}, {"mka", Kind::audio},
    {"wv", Kind::audio}, {"dsf", Kind::audio}, {"dff", Kind::audio}, {"mp2", Kind::audio},
    {"mpa", Kind::audio}, {"ra", Kind::audio},
};

// Lets kTable stay grouped by kind for reading while the lookup gets byte order, which puts "3fr"
// before "aac". List an extension once only: std::sort leaves equal keys in unspecified order, so
// with two kinds for one extension the one found would be arbitrary.
constexpr auto sortedTable() {
  std::array<std::pair<std::string_view, Kind>, std::size(kTable)> sorted{};
  std::copy(std::begin(kTable), std::end(kTable), sorted.begin());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return sorted;
}

// Being constexpr, the sort runs in the compiler, and the string views point at literals that live
// as long as the program.
constexpr auto kSorted = sortedTable();

}  // namespace

std::string lowerExtension(std::string_view path) {
  // Only the last component counts, so the dot in "/a.b/c" gives no extension.
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  // Also keeps a dot-file such as ".mp3" from being taken for audio.
  if (dot == std::string_view::npos || dot == 0) return {};
  // From the last dot only: "x.tar.gz" gives "gz". A name ending in a dot gives an empty string,
  // which matches no entry.
  std::string ext(name.substr(dot + 1));
  // Done by hand so that the result does not depend on the locale; bytes outside A to Z, including
  // those of UTF-8 sequences, stay as they are.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// Matches bytes exactly, so the caller must pass lower case: "JPG" would come back as other.
FileEntry::Kind kindOfExtension(std::string_view lowerExt) {
  auto it = std::lower_bound(kSorted.begin(), kSorted.end(), lowerExt,
                             [](const auto& entry, std::string_view key) { return entry.first < key; });
  // lower_bound finds the first entry not less than the key, which need not be equal: "jp" lands
  // on "jp2", and "zip" runs past the end. Both are other.
  if (it != kSorted.end() && it->first == lowerExt) return it->second;
  return Kind::other;
}

FileEntry::Kind Scanner::kind(std::string_view path) {
  return kindOfExtension(lowerExtension(path));
}

}  // namespace zwil
