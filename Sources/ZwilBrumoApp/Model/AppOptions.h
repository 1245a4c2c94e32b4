#pragma once
// The application's three options, kept in QSettings (native format) under the application
// identifier: $XDG_CONFIG_HOME/app.velmora.zwilbrumo/ZwilBrumo.conf. The values are read once and
// again whenever the file changes (a stat per read tells), and every write is flushed at once, so
// the tool's data folder and the window always see the same values. GUI thread only (the values
// read are kept unguarded), but for `readFile`.

#include <QVariantMap>

#include <string>
#include <vector>

namespace zwil::AppOptions {

// One read of the settings file: its path, the stamp it had before the read, and its values.
struct FileRead {
  std::string file;
  std::string stamp;
  QVariantMap values;
};
// Reads the settings file now. Any thread.
FileRead readFile();

// The three values, each its default unless a read holds it.
struct Values {
  // "similar": whether a file scan also groups similar images.
  bool similar = true;
  // "minSizeMB": the smallest file size a scan considers, in MiB (fractions allowed).
  double minSizeMB = 0;
  // "savedFolders": the chosen folders' paths joined by one line feed.
  std::string savedFolders;
};
// The values `read` holds. Any thread.
Values valuesOf(const FileRead& read);
// The values as last read (reading the file again once it has changed).
Values values();
// Keeps `read` (made on a worker) as the last read, so the getters read the file again only once
// it has changed since.
void adopt(FileRead read);

bool similar();
void setSimilar(bool value);

double minSizeMB();
void setMinSizeMB(double value);

std::string savedFolders();
void setSavedFolders(const std::string& value);

// The paths of `folders` joined by one line feed, none at the end.
std::string joinFolders(const std::vector<std::string>& folders);
// The non-empty pieces of "savedFolders" text between line feeds, in order.
std::vector<std::string> splitFolders(const std::string& text);

// The settings file, from the environment as it is now.
std::string settingsFile();

}  // namespace zwil::AppOptions
