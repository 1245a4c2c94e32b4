#pragma once
// Runs a real program with its standard input fed and its output captured, for end-to-end tests.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessOptions {
  std::string input;  // written to standard input, which is then closed
  // Environment changes for the child: a value sets, nothing unsets.
  std::map<std::string, std::optional<std::string>> env;
  int timeoutSeconds = 120;    // the child is killed past this
  bool closedStdout = false;   // standard output is a pipe nobody reads (closed at once)
  std::function<void(int pid)> started;  // told the child's process id once it is made
};

struct ProcessResult {
  int exitCode = -1;  // -1 when the child did not exit normally
  int signal = 0;     // the signal that ended it, if any
  bool timedOut = false;
  long peakMemoryKiB = 0;  // the child's largest resident set
  std::string out;
  std::string err;
};

// `argv[0]` is looked up in PATH when it has no slash.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Where `name` is found in PATH, or nothing.
std::optional<std::string> findInPath(const std::string& name);

}  // namespace testing_support
