/*
 * Asks the file manager over D-Bus to select a file, without waiting for the reply. A missing bus
 * connection or an error reply leads to opening the containing folder instead.
 */
#include "OstraUI/FileManagerReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ostra::FileManagerReveal {

namespace {
void openFolder(const QString& file) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).path()));
}
}  // namespace

void showItem(const QString& file, const QDBusConnection& bus) {
  if (!bus.isConnected()) return openFolder(file);
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // The interface expects URIs, not paths; full encoding turns a space into %20.
  call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
  // The watcher has no parent and deletes itself once finished. The handler copies file because
  // showItem has returned by then.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [file](QDBusPendingCallWatcher* done) {
                     if (done->isError()) openFolder(file);
                     done->deleteLater();
                   });
}

}  // namespace ostra::FileManagerReveal
