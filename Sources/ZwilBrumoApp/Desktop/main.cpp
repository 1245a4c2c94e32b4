// ZwilBrumoApp: the desktop application, with real dialogs.
#include "Platform/HeapTuning.h"
#include "Platform/OpenFilesLimit.h"
#include "ZwilBrumoApp/Desktop/AppMain.h"
#include "ZwilBrumoApp/Desktop/DialogPrompts.h"

int main(int argc, char** argv) {
  platform::keepLargeFreedBlocks();
  platform::raiseOpenFilesLimit();
  return zwil::runApplication(argc, argv, zwil::realDialogs);
}
