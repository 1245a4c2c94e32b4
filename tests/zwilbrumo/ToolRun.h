#pragma once
// Runs the built zwilbrumo binary as a user would: its own process, the test's environment (the
// temporary home), standard input given, standard output and error captured.

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ToolRun {
  int exitCode = -1;  // 128 + signal when killed by a signal
  std::string out;
  std::string err;
};

// The path of the binary under test.
std::string toolPath();

// Runs `program` with `args`; `env` entries are set (an empty value unsets) in the child only.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input = "", const std::map<std::string, std::string>& env = {});

inline ToolRun runTool(const std::vector<std::string>& args, const std::string& input = "",
                       const std::map<std::string, std::string>& env = {}) {
  return runProgram(toolPath(), args, input, env);
}

}  // namespace testing_support
