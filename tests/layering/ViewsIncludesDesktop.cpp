// Must not compile: the views see the model and the UI kit, not the desktop pieces.
#include "ZwilBrumoApp/Desktop/AppBus.h"
