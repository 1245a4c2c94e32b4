#include "support/NamedProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {

namespace {

std::string procFile(int pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line of /proc/PID/status that starts with `key`, such as "Uid:" or "State:".
std::string statusLine(int pid, const std::string& key) {
  std::istringstream status(procFile(pid, "status"));
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(key)) return line;
  return {};
}

std::string commOf(int pid) {
  std::string name = procFile(pid, "comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

}  // namespace

NamedProcess::NamedProcess(const std::string& name, std::optional<unsigned> uid) {
  const std::string shown = name.substr(0, 15);
  pid_ = ::fork();
  if (pid_ < 0) return;
  if (pid_ == 0) {
    // Only calls that are safe in the child of a process with threads.
    ::prctl(PR_SET_NAME, shown.c_str());
    if (uid && (::setgid(*uid) != 0 || ::setuid(*uid) != 0)) ::_exit(1);
    for (;;) ::pause();
  }
  // A process that gave up root may not be dumpable, and its /proc folder then stays root's: the
  // status says whose it is.
  const std::string user = uid ? "Uid:\t" + std::to_string(*uid) + "\t" : "";
  for (int i = 0; i < 1000; ++i) {
    if (commOf(pid_) == shown && statusLine(pid_, "Uid:").starts_with(user)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  end();
  pid_ = -1;
}

NamedProcess::~NamedProcess() { end(); }

void NamedProcess::kill() {
  if (pid_ <= 0 || reaped_) return;
  ::kill(pid_, SIGKILL);
  for (int i = 0; i < 1000 && !statusLine(pid_, "State:").starts_with("State:\tZ"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void NamedProcess::end() {
  if (pid_ <= 0 || reaped_) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  reaped_ = true;
}

}  // namespace testing_support
