#include "Platform/DetachedLaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

extern char** environ;

namespace platform {

namespace {

// In the child between fork and exec only async-signal-safe calls are allowed: everything that
// allocates is prepared before the fork.
[[noreturn]] void runChild(const char* path, char* const* argv, char* const* envp, int report) {
  ::setsid();
  // A second fork leaves the program without a parent that must reap it; its session stays.
  const pid_t grandchild = ::fork();
  if (grandchild < 0) {
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(1);
  }
  if (grandchild > 0) ::_exit(0);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (null > 2) ::close(null);
  }
  // Every other descriptor closes on exec, the report pipe included.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 4096; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::execve(path, argv, envp);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

int launchDetached(const std::string& path, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& setEnv) {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string item(*e);
    const std::string key = item.substr(0, item.find('='));
    if (!setEnv.contains(key)) env.push_back(item);
  }
  for (const auto& [key, value] : setEnv) env.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "Could not start " + path);
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    throw std::system_error(error, std::generic_category(), "Could not start " + path);
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    runChild(path.c_str(), argv.data(), envp.data(), pipeFds[1]);
  }
  ::close(pipeFds[1]);
  // End of file without a number: the exec succeeded and closed the pipe.
  int error = 0;
  ssize_t got;
  do {
    got = ::read(pipeFds[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof error)) return error == 0 ? ECHILD : error;
  return 0;
}

}  // namespace platform
