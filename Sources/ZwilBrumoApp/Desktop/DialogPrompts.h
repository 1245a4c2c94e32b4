#pragma once
// The user's questions as real dialogs: QMessageBox for confirmations and the photo library's
// access prompt and deletion confirmation, a folder chooser that takes several folders, and the
// system's alert sound. The photo questions come from worker threads and are shown on the GUI
// thread; on Qt's offscreen platform nobody can see them, so they are answered no without a
// dialog (access then stays undetermined). Needs a QApplication.

#include "ZwilBrumoApp/Desktop/AppMain.h"

namespace zwil {

AppDialogs realDialogs();

}  // namespace zwil
