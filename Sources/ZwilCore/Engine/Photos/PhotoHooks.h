#pragma once
// The hooks installed by the desktop application, for the library's own files (internal;
// defined in PhotoAccess.cpp).

#include "ZwilCore/Engine/Photos/PhotoLibrary.h"

namespace zwil::PhotoLibrary {

// Copies of the installed hooks; empty when none is installed.
AccessPrompt installedPrompt();
DeletionConfirmation installedConfirmation();

}  // namespace zwil::PhotoLibrary
