// ZwilBrumoApp: the desktop application, with real dialogs.
#include "Platform/HeapTuning.h"
#include "ZwilBrumoApp/AppMain.h"
#include "ZwilBrumoApp/DialogPrompts.h"

int main(int argc, char** argv) {
  platform::keepLargeFreedBlocks();
  return zwil::runApplication(argc, argv, zwil::realDialogs);
}
