#include "ZwilBrumoApp/Desktop/ThumbnailPool.h"

#include <sys/stat.h>

#include <optional>

#include <QMetaObject>

#include "ZwilBrumoApp/Desktop/ThumbnailCache.h"
#include "ZwilCore/Engine/Similar/ImageReader.h"

namespace zwil {

namespace {

std::optional<QImage> makePicture(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (std::optional<QImage> cached = ThumbnailCache::lookup(path, info.st_mtim.tv_sec)) {
    if (cached->width() > ThumbnailLoader::kPixels || cached->height() > ThumbnailLoader::kPixels)
      return cached->scaled(ThumbnailLoader::kPixels, ThumbnailLoader::kPixels, Qt::KeepAspectRatio,
                            Qt::SmoothTransformation);
    return cached;
  }
  std::optional<Bitmap> bitmap = ImageReader::thumbnail(path, ThumbnailLoader::kPixels);
  if (!bitmap || !bitmap->valid()) return std::nullopt;
  QImage image(bitmap->rgba.data(), bitmap->width, bitmap->height, bitmap->width * 4,
               QImage::Format_RGBA8888);
  return image.copy();  // the bitmap's buffer goes with this function
}

}  // namespace

ThumbnailPool::ThumbnailPool(QObject* parent) : QObject(parent) {
  // Two workers leave the rest of the machine to the GUI and the user's other work.
  pool_.setMaxThreadCount(2);
}

ThumbnailPool::~ThumbnailPool() {
  pool_.clear();
  pool_.waitForDone();
}

std::shared_ptr<ThumbnailTicket> ThumbnailPool::request(const std::string& path,
                                                        std::function<void(const QImage&)> done) {
  auto ticket = std::make_shared<ThumbnailTicket>();
  // Later requests get a higher priority: the newest lines on screen come first.
  pool_.start(
      // The destructor waits for the workers, so `this` outlives every running one.
      [this, path, ticket, done = std::move(done)] {
        if (ticket->cancelled()) return;
        std::optional<QImage> picture = makePicture(path);
        if (!picture || ticket->cancelled()) return;
        QMetaObject::invokeMethod(
            this,
            [ticket, done, image = std::move(*picture)] {
              if (!ticket->cancelled()) done(image);
            },
            Qt::QueuedConnection);
      },
      ++order_);
  return ticket;
}

}  // namespace zwil
