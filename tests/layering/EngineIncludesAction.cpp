// Must not compile: the engine sees neither the actions nor the agent kit.
#include "ZwilCore/Actions/ZwilActions.h"
