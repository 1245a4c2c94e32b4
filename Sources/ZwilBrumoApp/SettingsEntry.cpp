/*
 * Both entry points end in the same message box: the settings command forwards to the about
 * command, which shows the application's name above a privacy text in the interface language.
 */
#include "ZwilBrumoApp/SettingsEntry.h"

#include <QMessageBox>

#include "ZwilBrumoApp/ViewText.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

void openSettings(QWidget* parent) { openAbout(parent); }

void openAbout(QWidget* parent) {
  // The length goes along with the pointer, because fromUtf8 given a pointer alone reads on to a
  // terminating zero.
  const QString name = QString::fromUtf8(ZwilInfo::appName.data(), static_cast<qsizetype>(ZwilInfo::appName.size()));
  QMessageBox::about(parent, name,
                     name + QStringLiteral("\n\n") +
                         textL("ZwilBrumo scans only the folders you choose, on this computer. Nothing is uploaded. "
                               "Files go to the Trash, never deleted permanently.",
                               "ZwilBrumo chỉ quét các thư mục bạn chọn, ngay trên máy. Không tải gì lên mạng. Tệp "
                               "chỉ vào Thùng rác, không bao giờ xoá hẳn."));
}

}  // namespace zwil
