// Must not compile: the views see the model's face, not the tool's bridge below it.
#include "ZwilCore/Actions/Bridge/AppBridge.h"
