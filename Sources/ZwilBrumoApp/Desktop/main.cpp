// ZwilBrumoApp: the desktop application, with real dialogs.
#include "Platform/HeapTuning.h"
#include "ZwilBrumoApp/Desktop/AppMain.h"
#include "ZwilBrumoApp/Desktop/DialogPrompts.h"

int main(int argc, char** argv) {
  platform::keepLargeFreedBlocks();
  return zwil::runApplication(argc, argv, zwil::realDialogs);
}
