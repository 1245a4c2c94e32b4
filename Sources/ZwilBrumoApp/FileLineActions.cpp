#include "ZwilBrumoApp/FileLineActions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

#include "ZwilBrumoApp/ThumbnailCache.h"

namespace zwil::FileLineActions {

namespace {

// Built from the bytes of the path, so a name that is not valid UTF-8 still names this file.
QUrl fileUrl(const std::string& path) {
  return QUrl::fromEncoded(QByteArray::fromStdString(ThumbnailCache::fileUri(path)));
}

void openFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  QDesktopServices::openUrl(fileUrl(folder));
}

}  // namespace

void open(const std::string& path) { QDesktopServices::openUrl(fileUrl(path)); }

void showInFolder(const std::string& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    openFolderOf(path);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{QString::fromLatin1(fileUrl(path).toEncoded())} << QString();
  // Asked without waiting: a file manager that starts on demand must not freeze the window.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [path](QDBusPendingCallWatcher* finished) {
                     if (finished->isError()) openFolderOf(path);
                     finished->deleteLater();
                   });
}

}  // namespace zwil::FileLineActions
