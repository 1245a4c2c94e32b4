#pragma once
// The store's codec (internal to the engine), one unit per stored record: the rules they share
// (CodecBasics), FileEntryCodec, WalkStatsCodec, DupGroupCodec, ScanCodec, JournalCodec, and the
// peek at a record's date (CreatedPeek). Include the one unit needed; this header gathers them all.

#include "ZwilCore/Engine/Store/CodecBasics.h"
#include "ZwilCore/Engine/Store/CreatedPeek.h"
#include "ZwilCore/Engine/Store/DupGroupCodec.h"
#include "ZwilCore/Engine/Store/FileEntryCodec.h"
#include "ZwilCore/Engine/Store/JournalCodec.h"
#include "ZwilCore/Engine/Store/ScanCodec.h"
#include "ZwilCore/Engine/Store/WalkStatsCodec.h"
