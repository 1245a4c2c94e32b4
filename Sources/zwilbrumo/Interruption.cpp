#include "Interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

namespace zwilbrumo {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

int wakeFd = -1;  // the pipe's writing end, set before the handlers
std::atomic<bool> arrived{false};

// Which of the two ends the tool: the withdrawal (then main waits) or main's return (then a
// late signal is left to its default action). Never destroyed: the tool may end while main's
// return runs the destructors of static objects.
struct Ending {
  std::mutex mutex;
  bool returning = false;  // guarded by mutex
};
Ending& ending() {
  static Ending* const shared = new Ending;
  return *shared;
}

void restoreDefaults() {
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
}

// Async-signal-safe: one write, errno kept.
void onSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(wakeFd, &byte, 1);
  errno = saved;
}

void serve(int readFd, const std::function<void()>& withdraw) {
  unsigned char byte = 0;
  while (::read(readFd, &byte, 1) != 1) {
    if (errno != EINTR) return;
  }
  {
    const std::lock_guard lock(ending().mutex);
    if (ending().returning) return;  // main ends the tool with its code
    arrived = true;
  }
  // Before the withdrawal, which may wait on a slow data folder: a second signal ends at once.
  restoreDefaults();
  withdraw();
  // Ends as the signal would have ended it: the caller sees which.
  ::kill(::getpid(), byte);
}

}  // namespace

void withdrawOnInterrupt(std::function<void()> withdraw) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;  // then the signals end the tool as they always do
  wakeFd = fds[1];
  std::thread(serve, fds[0], std::move(withdraw)).detach();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

bool interrupted() { return arrived; }

int exitCode(int code) {
  {
    const std::lock_guard lock(ending().mutex);
    if (!arrived) {
      ending().returning = true;
      restoreDefaults();
      return code;
    }
  }
  // The signal thread ends the tool once it has withdrawn.
  for (;;) ::pause();
}

}  // namespace zwilbrumo
