// Must not compile: the views see the model and the UI kit, not the platform layer below them.
#include "Platform/FileFacts.h"
