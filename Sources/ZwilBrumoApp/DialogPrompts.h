#pragma once
// The model's questions as real dialogs: QMessageBox for confirmations, a folder chooser that
// takes several folders, and the system's alert sound. GUI thread only; needs a QApplication.

#include "ZwilBrumoApp/Prompts.h"

namespace zwil {

Prompts dialogPrompts();

}  // namespace zwil
