/*
 * Hands a file line's path, held as bytes, to the desktop: as an encoded URL for opening, as a
 * decoded file name for the file manager.
 */
#include "ZwilBrumoApp/Views/FileLineActions.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "OstraUI/FileManagerReveal.h"
#include "ZwilBrumoApp/Model/FileUri.h"

namespace zwil::FileLineActions {

void open(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(fileUri(path))));
}

void showInFolder(const std::string& path) {
  ostra::FileManagerReveal::showItem(QFile::decodeName(QByteArray::fromStdString(path)));
}

}  // namespace zwil::FileLineActions
