#pragma once
// What a file line does with its file outside the application: open it with the desktop's
// default application, and show it selected in the file manager (the freedesktop FileManager1
// service on the session bus, else the file's folder opened). Neither reports anything: a file
// that is gone simply opens nothing. The file is named by its fileUri. GUI thread.

#include <string>

namespace zwil::FileLineActions {

void open(const std::string& path);
void showInFolder(const std::string& path);

}  // namespace zwil::FileLineActions
