#pragma once
// A few sample actions: echo (required text, optional times; object data), fail (always an
// ActionError), listing (array data), options (every option type; answers with its arguments),
// environment (the locale facts the process runs with, and `argv`), noisy (prints to standard
// output while it runs).

#include <string>
#include <vector>

#include "OstraCore/ActionRegistry.h"

namespace ostra {

ActionRegistry sampleRegistry(std::vector<std::string> argv);

}  // namespace ostra
