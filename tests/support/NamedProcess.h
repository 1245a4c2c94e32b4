#pragma once
// A forked process that runs under a name of the test's choosing (the kernel keeps 15 bytes of
// it), of the current user or, when the tests run as root, of another, and only waits until it is
// ended: what a check of "which program runs as this process id" sees.

#include <optional>
#include <string>

namespace testing_support {

class NamedProcess {
 public:
  // Returns once the child carries the name and the user (10 s at most); pid() is -1 when it
  // could not be made.
  explicit NamedProcess(const std::string& name, std::optional<unsigned> uid = std::nullopt);
  ~NamedProcess();  // ends and reaps it
  NamedProcess(const NamedProcess&) = delete;
  NamedProcess& operator=(const NamedProcess&) = delete;

  int pid() const { return pid_; }
  // Ends it without reaping it: it stays a zombie while the object lives.
  void kill();
  // Ends and reaps it: its process id then names no process.
  void end();

 private:
  int pid_ = -1;
  bool reaped_ = false;
};

}  // namespace testing_support
