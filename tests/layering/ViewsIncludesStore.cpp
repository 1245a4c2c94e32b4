// Must not compile: the views see the model's face and the engine's records, not the store.
#include "ZwilCore/Engine/Store/ZwilStore.h"
