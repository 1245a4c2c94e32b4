// File lines on real files: thumbnails from the desktop's cache or the image module, icons for
// the rest, the folder text, and the open and show actions through the desktop's URL handling.
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QImage>
#include <QUrl>

#include <sys/stat.h>

#include <filesystem>

#include "AppFixtures.h"
#include "OpenedUrls.h"
#include "OstraCore/OstraL.h"
#include "Platform/PercentEncoding.h"
#include "ZwilBrumoApp/Desktop/ThumbnailCache.h"
#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"
#include "ZwilBrumoApp/Views/FileLine.h"
#include "ZwilBrumoApp/Model/FileUri.h"
#include "ZwilBrumoApp/Views/FileLineActions.h"
#include "ZwilBrumoApp/Views/FileLineText.h"
#include "support/ImageFiles.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using zwil::FileEntry;
using zwil::FileLine;

class FileLineTest : public AppTest {
 protected:
  // The lines tick through the scan session alone, as the results list makes them.
  zwil::Prompts prompts = answers.prompts();
  // Members are built in declaration order, so shelf and prompts must stand above pieces, which is
  // constructed from them.
  zwil::ZwilStore shelf = store();
  BarePieces pieces{shelf, prompts};
  zwil::ScanSession& scan = pieces.scan;

  // Writes a real 64 by 48 picture in plain red, so that a test can tell a decoded file from a
  // cached thumbnail of another colour. The kind is set by hand to image.
  FileEntry picture(const std::string& relative) const {
    const fs::path path = home.work() / relative;
    fs::create_directories(path.parent_path());
    saveImage(paint(64, 48, [](int, int, uint8_t* rgba) {
                rgba[0] = 200;
                rgba[1] = 30;
                rgba[2] = 30;
              }),
              path.string());
    FileEntry entry = entryFor(path.string());
    entry.kind = FileEntry::Kind::image;
    return entry;
  }

  // Writes a cache entry for `path` as a freedesktop thumbnailer would.
  static void cacheThumbnail(const std::string& path, const std::string& uri, long long mtime,
                             const QColor& colour) {
    const fs::path folder = fs::path(std::getenv("XDG_CACHE_HOME")) / "thumbnails/normal";
    fs::create_directories(folder);
    QImage image(128, 96, QImage::Format_RGB32);
    image.fill(colour);
    image.setText("Thumb::URI", QString::fromStdString(uri));
    image.setText("Thumb::MTime", QString::number(mtime));
    // The file name is the MD5 of the path's true URI, while the text stored inside carries the
    // `uri` passed in. A test can therefore plant an entry that is found under the right name but
    // claims another file.
    const QByteArray name =
        QCryptographicHash::hash(QByteArray::fromStdString(zwil::fileUri(path)),
                                 QCryptographicHash::Md5)
            .toHex();
    ASSERT_TRUE(image.save(QString::fromStdString((folder / (name.toStdString() + ".png")).string())));
  }

  // Whole seconds, the unit in which the tests write Thumb::MTime and ask the cache.
  static long long mtimeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim.tv_sec;
  }
};

TEST_F(FileLineTest, ImagesGetAThumbnailOthersAndVanishedFilesKeepTheirIcon) {
  zwil::ThumbnailPool loader;
  const FileEntry image = picture("keep/red.jpg");
  FileEntry song = file("keep/song.mp3", "not really audio");
  song.kind = FileEntry::Kind::audio;
  // Made as a real picture first, so its entry is an image like any other and only the missing
  // file sets it apart.
  const FileEntry gone = picture("keep/gone.jpg");
  const zwil::DupGroup g = group(1, image, {song, gone});
  fs::remove(gone.path);  // vanished between the scan and the picture

  FileLine imageLine(scan, image, g, &loader);
  FileLine songLine(scan, song, g, &loader);
  FileLine goneLine(scan, gone, g, &loader);
  EXPECT_TRUE(waitUntil([&] { return imageLine.hasThumbnail(); }));
  // The two negative checks mean something only once the pool has no work left and the event loop
  // has run; before that, a missing thumbnail could just be a late one.
  loader.waitForDone();
  settle();
  EXPECT_FALSE(songLine.hasThumbnail());
  EXPECT_FALSE(goneLine.hasThumbnail());
}

TEST_F(FileLineTest, AGoneLineNeverReceivesItsPicture) {
  zwil::ThumbnailPool loader;
  const FileEntry image = picture("keep/red.jpg");
  const zwil::DupGroup g = group(1, image, {image});
  // Each line is a temporary destroyed at the end of its own statement, so twenty requests are
  // made whose receivers are gone almost at once.
  for (int n = 0; n < 20; ++n) FileLine(scan, image, g, &loader);
  loader.waitForDone();
  settle();  // answers for the destroyed lines are dropped, not delivered
  // There is no value to compare: the test passes by getting here without a crash.
  SUCCEED();
}

TEST_F(FileLineTest, TheDesktopCacheIsUsedOnlyWhileItsUriAndTimeMatch) {
  // The space and the # both need escaping in a URI, as %20 and %23, so the cache key is tried on
  // a name where raw and encoded forms differ.
  const FileEntry image = picture("keep/name with space#1.jpg");
  const std::string uri = zwil::fileUri(image.path);
  EXPECT_NE(uri.find("name%20with%20space%231.jpg"), std::string::npos);
  const long long mtime = mtimeOf(image.path);

  // All three entries land in the same file, as its name comes from the path alone, and each
  // overwrites the last. The first is wrong only in its time, the second only in its URI, the
  // third in neither.
  cacheThumbnail(image.path, uri, mtime + 1, Qt::blue);
  EXPECT_FALSE(zwil::ThumbnailCache::lookup(image.path, mtime));
  cacheThumbnail(image.path, uri + "x", mtime, Qt::blue);
  EXPECT_FALSE(zwil::ThumbnailCache::lookup(image.path, mtime));
  cacheThumbnail(image.path, uri, mtime, Qt::blue);
  const auto cached = zwil::ThumbnailCache::lookup(image.path, mtime);
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->pixelColor(10, 10), QColor(Qt::blue));

  // The loader takes the cached picture rather than decoding the red file.
  zwil::ThumbnailPool loader;
  // Stays null until the answer arrives through the event loop, which is what the wait below looks
  // for.
  QImage got;
  auto ticket = loader.request(image.path, [&](const QImage& picture) { got = picture; });
  ASSERT_TRUE(waitUntil([&] { return !got.isNull(); }));
  EXPECT_EQ(got.pixelColor(10, 10), QColor(Qt::blue));
}

TEST_F(FileLineTest, TheFolderIsWrittenFromHomeAndLongTextsAreShortenedWhereTheyShouldBe) {
  const std::string homePath = std::getenv("HOME");
  EXPECT_EQ(FileLine::folderText(homePath + "/a.txt"), "~");
  EXPECT_EQ(FileLine::folderText(homePath + "/Photos/2024/a.jpg"), "~/Photos/2024");
  EXPECT_EQ(FileLine::folderText("/srv/data/a.txt"), "/srv/data");
  // A file directly under the root gives "/", not an empty text.
  EXPECT_EQ(FileLine::folderText("/a.txt"), "/");

  // 120 letters and the extension make 125 characters, far too wide for a 600 pixel line, and the
  // folder above is padded with an 80 letter part for the same reason.
  const std::string name = std::string(120, 'n') + ".jpeg";
  const FileEntry entry = file("deep/" + std::string(80, 'd') + "/nearest/" + name, "x");
  const zwil::DupGroup g = group(1, entry, {entry});
  // Without a loader the line asks for no thumbnail; only its texts matter here.
  FileLine line(scan, entry, g, nullptr);
  line.resize(600, FileLine::kHeight);
  line.show();
  settle();
  // The name must keep its extension and the folder its nearest part, so the ellipsis (U+2026)
  // falls inside the name but at the start of the folder. The tooltip still holds the full path.
  const QString shownName = line.nameText()->text();
  EXPECT_TRUE(shownName.endsWith(".jpeg")) << shownName.toStdString();
  EXPECT_TRUE(shownName.contains(QChar(0x2026)));
  EXPECT_TRUE(line.folderText()->text().endsWith("/nearest")) << line.folderText()->text().toStdString();
  EXPECT_TRUE(line.folderText()->text().startsWith(QChar(0x2026)));
  EXPECT_EQ(line.nameText()->parentWidget()->toolTip().toStdString(), entry.path);
}

// A name with a line break is shown whole, the break as a visible sign, never as a shorter name.
TEST_F(FileLineTest, NamesWithLineBreaksAreShownWholeWithAVisibleSign) {
  const FileEntry entry = file("line\nbreak/a\tb\nc.txt", "x");
  const zwil::DupGroup g = group(1, entry, {entry});
  FileLine line(scan, entry, g, nullptr);
  line.resize(900, FileLine::kHeight);
  line.show();
  settle();
  // The doubled backslashes are C++ escapes: the label shows a backslash and a letter, two visible
  // characters for each control character.
  EXPECT_EQ(line.nameText()->fullText().toStdString(), "a\\tb\\nc.txt");
  // Only the end is compared, as the start depends on where the test's work folder lies.
  EXPECT_TRUE(line.folderText()->fullText().endsWith("/line\\nbreak"))
      << line.folderText()->fullText().toStdString();
  const std::string whole = (home.work() / "line\\nbreak/a\\tb\\nc.txt").string();
  EXPECT_EQ(line.nameText()->parentWidget()->toolTip().toStdString(), whole);
}

// A file's URI is the platform's percent-encoding of its bytes, as GLib writes it: the desktop's
// thumbnail keys and the URL the view opens both use it.
TEST_F(FileLineTest, TheFileUriIsThePlatformEncodingOfThePath) {
  struct Case {
    std::string name, encoded;
  };
  // The third name is UTF-8 and is encoded byte by byte; the fifth holds a byte that is not valid
  // UTF-8 and must survive as %FF. The last lists characters that stay as they are.
  const std::vector<Case> cases = {
      {"two words.txt", "two%20words.txt"},
      {"100%.txt", "100%25.txt"},
      {"\xC4\x91\xE1\xBB\x93ng \xC3\xBD.txt", "%C4%91%E1%BB%93ng%20%C3%BD.txt"},
      {"line\nbreak.txt", "line%0Abreak.txt"},
      {"bad\xFF.txt", "bad%FF.txt"},
      {"kept!$&'()*+,:=@~-_.txt", "kept!$&'()*+,:=@~-_.txt"},
  };
  OpenedUrls opened;
  for (const Case& c : cases) {
    const FileEntry entry = file("uri/" + c.name, "x");
    const std::string uri = zwil::fileUri(entry.path);
    // Checked twice: against the encoding written out by hand, then against the platform's encoder
    // with its list of kept characters. The signs ~ - _ . are not in that list, yet the last case
    // keeps them, so the encoder spares them by itself.
    EXPECT_EQ(uri, "file://" + platform::percentEncoded((home.work() / "uri").string(), "/") + "/" +
                       c.encoded);
    EXPECT_EQ(uri, "file://" + platform::percentEncoded(entry.path, "!$&'()*+,/:=@"));
    zwil::FileLineActions::open(entry.path);
    ASSERT_FALSE(opened.urls.empty());
    // The handler's list grows with each case, so the newest URL is the last one. Comparing its
    // encoded form shows that opening did not encode the path a second time or lose a byte.
    EXPECT_EQ(opened.urls.back().toEncoded().toStdString(), uri) << c.encoded;
  }
}

TEST_F(FileLineTest, OpenAndShowInFolderGoThroughTheDesktop) {
  OpenedUrls opened;
  // An unescaped # would begin a URL fragment and cut the path short after "report ".
  const FileEntry entry = file("keep/report #2.txt", "x");
  zwil::FileLineActions::open(entry.path);
  ASSERT_EQ(opened.urls.size(), 1u);
  EXPECT_EQ(opened.urls[0].toLocalFile().toStdString(), entry.path);

  // Without a file manager on the session bus, the file's folder opens.
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString manager = QStringLiteral("org.freedesktop.FileManager1");
  // A manager counts whether it already runs or the bus could start it on demand. The connection
  // is tested first, because interface() gives null on a bus that is not connected.
  if (bus.isConnected() && (bus.interface()->isServiceRegistered(manager) ||
                            bus.interface()->activatableServiceNames().value().contains(manager)))
    GTEST_SKIP() << "a file manager serves this session";
  zwil::FileLineActions::showInFolder(entry.path);
  // Two, since the list still holds the URL opened above; the folder's comes second.
  ASSERT_TRUE(waitUntil([&] { return opened.urls.size() == 2; }));
  EXPECT_EQ(opened.urls[1].toLocalFile().toStdString(), (home.work() / "keep").string());
}

}  // namespace
}  // namespace testing_support
