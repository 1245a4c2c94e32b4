// ZwilBrumoApp: the desktop application, with real dialogs.
#include "ZwilBrumoApp/AppMain.h"
#include "ZwilBrumoApp/DialogPrompts.h"

int main(int argc, char** argv) { return zwil::runApplication(argc, argv, zwil::realDialogs); }
