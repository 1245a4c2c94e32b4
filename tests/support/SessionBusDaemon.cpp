#include "support/SessionBusDaemon.h"

#include <signal.h>

#include <sstream>

#include "support/Subprocess.h"

namespace testing_support {

SessionBusDaemon::SessionBusDaemon() {
  // With --fork the daemon prints its address and process id, then the starter exits.
  ProcessOptions options;
  options.timeoutSeconds = 20;
  ProcessResult r =
      runProcess({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"}, options);
  if (r.exitCode != 0) return;
  std::istringstream lines(r.out);
  std::string address, pid;
  std::getline(lines, address);
  std::getline(lines, pid);
  try {
    pid_ = std::stoi(pid);
  } catch (const std::exception&) {
    return;
  }
  address_ = address;
}

SessionBusDaemon::~SessionBusDaemon() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

}  // namespace testing_support
