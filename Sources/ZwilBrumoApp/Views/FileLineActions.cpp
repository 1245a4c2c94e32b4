#include "ZwilBrumoApp/Views/FileLineActions.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "OstraUI/FileManagerReveal.h"

namespace zwil::FileLineActions {

std::string fileUri(const std::string& path) {
  // Besides the unreserved characters, those GLib leaves unescaped in a path.
  return "file://" +
         QByteArray::fromStdString(path).toPercentEncoding("!$&'()*+,/:=@").toStdString();
}

void open(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(fileUri(path))));
}

void showInFolder(const std::string& path) {
  ostra::FileManagerReveal::showItem(QFile::decodeName(QByteArray::fromStdString(path)));
}

}  // namespace zwil::FileLineActions
