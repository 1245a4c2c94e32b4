#include "ZwilBrumoApp/ThumbnailCache.h"

#include <cstdlib>
#include <string_view>

#include <QCryptographicHash>
#include <QString>

namespace zwil::ThumbnailCache {

namespace {

std::string cacheRoot() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/thumbnails";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.cache/thumbnails";
}

// The characters GLib leaves unescaped in a path, so our key matches the one the desktop's
// thumbnailers wrote.
bool unreserved(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view kKept = "!$&'()*+,-./:=@_~";
  return kKept.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string fileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (unreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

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
    if (number && mtime == mtimeSeconds) return image;
  }
  return std::nullopt;
}

}  // namespace zwil::ThumbnailCache
