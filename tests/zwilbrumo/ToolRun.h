#pragma once
// Runs the built zwilbrumo binary as a user would: its own process, the test's environment (the
// temporary home), standard input given, standard output and error captured.

#include <string>
#include <vector>

#include "support/Subprocess.h"

namespace testing_support {

// The path of the binary under test.
std::string toolPath();

ProcessResult runTool(const std::vector<std::string>& args, const std::string& input = "");

}  // namespace testing_support
