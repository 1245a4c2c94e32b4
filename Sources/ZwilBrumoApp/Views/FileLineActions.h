#pragma once
// What a file line does with its file outside the application: open it with the desktop's
// default application, and show it selected in the file manager (the freedesktop FileManager1
// service on the session bus, else the file's folder opened). Neither reports anything: a file
// that is gone simply opens nothing. GUI thread.

#include <string>

namespace zwil::FileLineActions {

// "file://" and the path's bytes percent-encoded as GLib writes them, so a name that is not valid
// UTF-8 still names this file and the desktop's thumbnail cache finds its key. Thread-safe.
std::string fileUri(const std::string& path);

void open(const std::string& path);
void showInFolder(const std::string& path);

}  // namespace zwil::FileLineActions
