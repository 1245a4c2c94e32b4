#include "ZwilBrumoApp/Views/FileLineActions.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "OstraUI/FileManagerReveal.h"
#include "ZwilBrumoApp/Views/ThumbnailCache.h"

namespace zwil::FileLineActions {

void open(const std::string& path) {
  // Built from the bytes of the path, so a name that is not valid UTF-8 still names this file.
  QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(ThumbnailCache::fileUri(path))));
}

void showInFolder(const std::string& path) {
  ostra::FileManagerReveal::showItem(QFile::decodeName(QByteArray::fromStdString(path)));
}

}  // namespace zwil::FileLineActions
