/*
 * Launches the binary under test through runProcess and returns that result unchanged.
 */
#include "ToolRun.h"

namespace testing_support {

std::string toolPath() { return ZWILBRUMO_BINARY; }

ProcessResult runTool(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> argv{toolPath()};
  // The path stays first, so args {"a", "b"} give {path, "a", "b"}.
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.input = input;
  return runProcess(argv, options);
}

}  // namespace testing_support
