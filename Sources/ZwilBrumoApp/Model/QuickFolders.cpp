#include "ZwilBrumoApp/Model/QuickFolders.h"

#include <fcntl.h>

#include "OstraCore/OstraL.h"
#include "Platform/Descriptor.h"
#include "Platform/FolderListing.h"
#include "Platform/PicturesFolder.h"
#include "ZwilBrumoApp/Model/FolderFacts.h"

namespace zwil {

namespace {

struct Standard {
  const char* english;
  const char* vietnamese;
  const char* key;
  const char* fallback;
};

constexpr Standard kStandard[] = {
    {"Downloads", "Tải về", "XDG_DOWNLOAD_DIR", "Downloads"},
    {"Desktop", "Màn hình nền", "XDG_DESKTOP_DIR", "Desktop"},
    {"Documents", "Tài liệu", "XDG_DOCUMENTS_DIR", "Documents"},
    {"Pictures", "Ảnh", "XDG_PICTURES_DIR", "Pictures"},
};

// Read afresh on each call through the one reader of user-dirs.dirs, the same that finds the
// photo library, so the Pictures card and the photo library never disagree. Touches no static
// state, so a thread left running at exit reads nothing that is gone.
std::string pathOf(const Standard& standard) { return platform::userDir(standard.key, standard.fallback); }

}  // namespace

std::vector<QuickFolders::Folder> QuickFolders::list() {
  std::vector<Folder> folders;
  const std::vector<std::string> names = labels();
  for (std::size_t i = 0; i < names.size(); ++i) folders.push_back({names[i], pathOf(kStandard[i])});
  return folders;
}

std::vector<QuickFolders::Facts> QuickFolders::read() {
  std::vector<Facts> facts;
  for (const Standard& standard : kStandard) {
    Facts one;
    one.folder = pathOf(standard);
    one.isFolder = FolderFacts::isFolder(one.folder);
    if (one.isFolder) one.count = shallowCount(one.folder);
    facts.push_back(std::move(one));
  }
  return facts;
}

std::vector<std::string> QuickFolders::labels() {
  std::vector<std::string> names;
  for (const Standard& standard : kStandard) names.push_back(ostra::ostraL(standard.english, standard.vietnamese));
  return names;
}

std::optional<int64_t> QuickFolders::shallowCount(const std::string& folder) {
  // A folder reached through a link counts too: the user chose it by that name.
  const platform::Descriptor dir =
      platform::Descriptor::opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.open()) return std::nullopt;
  platform::FolderListing listing;
  if (listing.read(dir.get()) != 0) return std::nullopt;
  int64_t count = 0;
  for (const platform::FolderListing::Entry& entry : listing.entries())
    if (!entry.name.starts_with('.')) ++count;
  return count;
}

QuickFolders::QuickFolders(QObject* parent, Reader reader)
    : QObject(parent), reader_(std::move(reader)) {}

void QuickFolders::refresh() {
  if (reading_) {
    again_ = true;
    return;
  }
  start();
}

void QuickFolders::start() {
  reading_ = true;
  again_ = false;
  // A read that fails keeps what the cards show. With no thread to be had, the cards keep what
  // they show, and the next refresh tries again.
  if (!reads_.start(reader_,
                    [this](std::optional<std::vector<Facts>> facts) { arrived(std::move(facts)); }))
    reading_ = false;
}

void QuickFolders::arrived(std::optional<std::vector<Facts>> facts) {
  if (facts) facts_ = std::move(*facts);
  // Asked again while this read ran: what it saw may already be out of date.
  if (again_) {
    start();
  } else {
    reading_ = false;
  }
  emit changed();
}

}  // namespace zwil
