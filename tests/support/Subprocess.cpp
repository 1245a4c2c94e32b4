/*
 * Runs a program with its three standard streams on pipes and collects its output, exit state and
 * peak memory; a second function looks a program up in PATH. After the fork, the parent closes the
 * child's pipe ends and serves input, output and errors in one poll loop, so that no full pipe can
 * stall the others. The loop ends when all three are closed or the time is up, and the child is
 * then reaped.
 */
#include "Subprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
  // Close-on-exec leaves the program only the copies dup2 makes; a spare write end of its own
  // input would keep it from seeing end of file.
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) std::abort();
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);  // as a program normally starts
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const auto& [name, value] : options.env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    dprintf(2, "cannot run %s: %s\n", args[0], std::strerror(errno));
    // 127 is the shell's exit code for a command that cannot be found.
    _exit(127);
  }
  if (options.started) options.started(pid);
  // While the parent held these write ends, its reads would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // With no reader left, the child's writes to standard output fail with SIGPIPE or EPIPE.
  if (options.closedStdout) {
    close(out[0]);
    out[0] = -1;
  }
  // A blocking write of long input could wait on a child that is itself waiting for its output to
  // be read.
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  ProcessResult result;
  std::size_t written = 0;
  int inFd = in[1];
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  while (out[0] >= 0 || err[0] >= 0 || inFd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // poll skips negative descriptors and leaves their revents at zero, so closed streams can stay
    // in the array.
    pollfd fds[3] = {{inFd, POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int n = poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (n < 0 && errno != EINTR) break;
    if (inFd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(inFd, options.input.data() + written, options.input.size() - written);
      if (w > 0) written += static_cast<std::size_t>(w);
      // A lasting error, such as EPIPE from a child that stopped reading, counts the input as
      // finished so that the pipe is closed below.
      if (w < 0 && errno != EAGAIN && errno != EINTR) written = options.input.size();
      if (written >= options.input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
    int* fdsOut[2] = {&out[0], &err[0]};
    std::string* sinks[2] = {&result.out, &result.err};
    for (int i = 0; i < 2; ++i) {
      if (*fdsOut[i] >= 0 && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buf[65536];
        ssize_t r = read(*fdsOut[i], buf, sizeof buf);
        if (r > 0) {
          sinks[i]->append(buf, static_cast<std::size_t>(r));
        } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
          close(*fdsOut[i]);
          *fdsOut[i] = -1;
        }
      }
    }
  }
  for (int fd : {inFd, out[0], err[0]})
    if (fd >= 0) close(fd);
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Linux reports ru_maxrss in KiB, so no conversion is needed.
  result.peakMemoryKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::optional<std::string> findInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // The bound includes size() so a trailing colon still yields an empty entry, meaning the current
  // folder: for "/bin:" the second round starts at 5, the size, and tries "./name".
  while (start <= list.size()) {
    std::size_t colon = list.find(':', start);
    std::string dir = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

}  // namespace testing_support
