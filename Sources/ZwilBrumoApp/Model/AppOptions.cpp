#include "ZwilBrumoApp/Model/AppOptions.h"

#include <QSettings>
#include <QString>
#include <QVariantMap>

#include "Platform/JoinedText.h"
#include "Platform/UserFolders.h"
#include "ZwilBrumoApp/Model/FolderFacts.h"
#include "ZwilBrumoApp/Model/QtText.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil::AppOptions {

namespace {

// Opened per access: the path follows XDG_CONFIG_HOME as it is now, where Qt's own default
// location is fixed at the first use in the process.
QSettings open() { return QSettings(qs(settingsFile()), QSettings::NativeFormat); }

// The settings as last read, with the stamp their file had then: a getter reads the file again
// only when its path or stamp has changed (a write of ours, of another process, or a new
// XDG_CONFIG_HOME), so the window's getters cost a stat, not a parse.
struct Snapshot {
  bool read = false;
  FileRead last;
};

Snapshot& snapshot() {
  static Snapshot kept;
  return kept;
}

const FileRead& current() {
  Snapshot& kept = snapshot();
  const std::string file = settingsFile();
  if (!kept.read || kept.last.file != file ||
      kept.last.stamp != FolderFacts::changeStamp(file).value_or("missing")) {
    kept.last = readFile();
    kept.read = true;
  }
  return kept.last;
}

void write(const char* key, const QVariant& value) {
  QSettings settings = open();
  settings.setValue(QLatin1String(key), value);
  settings.sync();
  // Our own write: the next getter reads the file as written.
  snapshot().read = false;
}

}  // namespace

FileRead readFile() {
  FileRead read;
  read.file = settingsFile();
  // Taken before the read: a change during it is read at the next call.
  read.stamp = FolderFacts::changeStamp(read.file).value_or("missing");
  const QSettings settings(qs(read.file), QSettings::NativeFormat);
  for (const QString& name : settings.allKeys()) read.values.insert(name, settings.value(name));
  return read;
}

void adopt(FileRead read) {
  snapshot().last = std::move(read);
  snapshot().read = true;
}

std::string settingsFile() {
  return platform::configHome() + "/" + std::string(ZwilInfo::appID) + "/" +
         std::string(ZwilInfo::appName) + ".conf";
}

Values valuesOf(const FileRead& read) {
  Values values;
  const QVariantMap& kept = read.values;
  if (const auto similar = kept.find(QStringLiteral("similar")); similar != kept.end())
    values.similar = similar->toBool();
  if (const auto minSize = kept.find(QStringLiteral("minSizeMB")); minSize != kept.end()) {
    bool ok = false;
    const double number = minSize->toDouble(&ok);
    if (ok) values.minSizeMB = number;
  }
  if (const auto saved = kept.find(QStringLiteral("savedFolders")); saved != kept.end())
    values.savedFolders = saved->toString().toStdString();
  return values;
}

Values values() { return valuesOf(current()); }

bool similar() { return values().similar; }
void setSimilar(bool value) { write("similar", value); }

double minSizeMB() { return values().minSizeMB; }
void setMinSizeMB(double value) { write("minSizeMB", value); }

std::string savedFolders() { return values().savedFolders; }
void setSavedFolders(const std::string& value) { write("savedFolders", qs(value)); }

std::string joinFolders(const std::vector<std::string>& folders) {
  return platform::joined(folders, "\n");
}

std::vector<std::string> splitFolders(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace zwil::AppOptions
