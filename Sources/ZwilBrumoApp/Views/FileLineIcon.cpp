/*
 * Finds an icon in up to three steps: the theme's icon for the MIME type, the theme's generic one,
 * then a drawn symbol for the kind. Results stay in function statics shared by all callers without
 * a lock, hence the single thread.
 */
#include "ZwilBrumoApp/Views/FileLineIcon.h"

#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QPalette>
#include <QApplication>

#include "OstraUI/VelmSymbols.h"

namespace zwil {

namespace {

const char* kindSymbol(FileEntry::Kind kind) {
  switch (kind) {
    case FileEntry::Kind::image: return "photo";
    case FileEntry::Kind::video: return "film";
    case FileEntry::Kind::audio: return "waveform";
    case FileEntry::Kind::other: break;
  }
  return "doc";
}

}  // namespace

QIcon fileTypeIcon(const std::string& path, FileEntry::Kind kind) {
  static QMimeDatabase database;
  static QHash<QString, QIcon> byType;
  const QMimeType type =
      database.mimeTypeForFile(QFile::decodeName(QByteArray::fromStdString(path)),
                               QMimeDatabase::MatchExtension);
  // The kind belongs in the key because the fallback symbol depends on it: one MIME type met under
  // two kinds gets two entries.
  const QString key = type.name() + QLatin1Char('|') + QString::number(static_cast<int>(kind));
  if (auto found = byType.constFind(key); found != byType.constEnd()) return *found;
  QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  if (icon.isNull())
    icon = ostra::VelmSymbols::icon(kindSymbol(kind),
                                    QApplication::palette().color(QPalette::PlaceholderText));
  byType.insert(key, icon);
  return icon;
}

}  // namespace zwil
