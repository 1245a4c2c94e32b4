#pragma once
// The application's identity record for the settings window: its names, identifier, the maker's
// links and support address, and the privacy promise in the interface language. Built on first
// use, then kept. Main thread.

#include "OstraUI/OstraAppInfo.h"

namespace zwil {

const ostra::OstraAppInfo& appInfo();

}  // namespace zwil
