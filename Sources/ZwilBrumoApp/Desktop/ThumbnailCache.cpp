/*
 * Finds a ready-made picture by hashing the file's URI into a name and trying that name in each
 * size folder; a candidate that fails a check is passed over for the next size.
 */
#include "ZwilBrumoApp/Desktop/ThumbnailCache.h"

#include <cstdlib>

#include <QCryptographicHash>
#include <QString>

#include "ZwilBrumoApp/Model/FileUri.h"

namespace zwil::ThumbnailCache {

namespace {

std::string cacheRoot() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Only an absolute path counts: "/var/c" gives "/var/c/thumbnails", while "c" or an empty value
  // falls through to HOME.
  if (xdg && *xdg == '/') return std::string(xdg) + "/thumbnails";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.cache/thumbnails";
}

}  // namespace

std::optional<QImage> lookup(const std::string& path, int64_t mtimeSeconds) {
  const std::string uri = fileUri(path);
  const QByteArray name =
      QCryptographicHash::hash(QByteArray::fromStdString(uri), QCryptographicHash::Md5).toHex() +
      ".png";
  const std::string root = cacheRoot();
  for (const char* size : {"xx-large", "x-large", "large", "normal"}) {
    QImage image;
    // The keys hold "::", which the reader's header texts split apart; the decoded image keeps
    // them whole (a cache picture is small).
    if (!image.load(QString::fromStdString(root + "/" + size + "/") + QString::fromLatin1(name), "png"))
      continue;
    if (image.text(QStringLiteral("Thumb::URI")).toStdString() != uri) continue;
    bool number = false;
    const qlonglong mtime = image.text(QStringLiteral("Thumb::MTime")).toLongLong(&number);
    // Without `number`, a missing or malformed time would read as 0 and match a file whose time is
    // 0.
    if (number && mtime == mtimeSeconds) return image;
  }
  return std::nullopt;
}

}  // namespace zwil::ThumbnailCache
