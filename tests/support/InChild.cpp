#include "support/InChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace testing_support {

namespace {

constexpr unsigned kChildSeconds = 300;

}  // namespace

std::string runInChild(const std::function<std::string()>& body) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid < 0) {
    close(pipefd[0]);
    close(pipefd[1]);
    return "fork failed";
  }
  if (pid == 0) {
    // A child that hangs is ended (SIGALRM) well before the test's own time limit, and the test
    // fails with "child did not exit normally" instead of waiting for it.
    alarm(kChildSeconds);
    close(pipefd[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("exception: ") + e.what();
    }
    ssize_t ignored = write(pipefd[1], result.data(), result.size());
    (void)ignored;
    _exit(0);  // no atexit handlers or gtest teardown in the child
  }
  close(pipefd[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child did not exit normally";
  return out;
}

}  // namespace testing_support
