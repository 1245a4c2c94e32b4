#pragma once
// Shows a file selected in the user's file manager through the freedesktop FileManager1 D-Bus
// interface (ShowItems); when no file manager answers there, opens the file's folder with the
// desktop's default handler. Asks whether or not the file exists and never creates anything.
// Main thread: the answer is awaited through the event loop.

#include <QDBusConnection>
#include <QString>

namespace ostra::FileManagerReveal {

void showItem(const QString& file, const QDBusConnection& bus = QDBusConnection::sessionBus());

}  // namespace ostra::FileManagerReveal
