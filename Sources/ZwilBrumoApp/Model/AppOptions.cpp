#include "ZwilBrumoApp/Model/AppOptions.h"

#include <QSettings>
#include <QString>

#include "Platform/UserFolders.h"
#include "ZwilBrumoApp/Model/QtText.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil::AppOptions {

namespace {

// Opened per access: the path follows XDG_CONFIG_HOME as it is now, where Qt's own default
// location is fixed at the first use in the process.
QSettings open() { return QSettings(qs(settingsFile()), QSettings::NativeFormat); }

void write(const char* key, const QVariant& value) {
  QSettings settings = open();
  settings.setValue(QLatin1String(key), value);
  settings.sync();
}

}  // namespace

std::string settingsFile() {
  return platform::configHome() + "/" + std::string(ZwilInfo::appID) + "/" +
         std::string(ZwilInfo::appName) + ".conf";
}

bool similar() { return open().value(QLatin1String("similar"), true).toBool(); }
void setSimilar(bool value) { write("similar", value); }

double minSizeMB() {
  bool ok = false;
  const double value = open().value(QLatin1String("minSizeMB"), 0.0).toDouble(&ok);
  return ok ? value : 0.0;
}
void setMinSizeMB(double value) { write("minSizeMB", value); }

std::string savedFolders() {
  return open().value(QLatin1String("savedFolders"), QString()).toString().toStdString();
}
void setSavedFolders(const std::string& value) { write("savedFolders", qs(value)); }

std::string joinFolders(const std::vector<std::string>& folders) {
  std::string text;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) text += '\n';
    text += folders[i];
  }
  return text;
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
