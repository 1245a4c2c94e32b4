#include "Interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include "ZwilCore/Actions/Bridge/PendingCommands.h"

namespace zwilbrumo {

namespace {

int wakeFd = -1;  // the pipe's writing end, set before the handlers
std::atomic<bool> arrived{false};

// Async-signal-safe: one write, errno kept.
void onSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(wakeFd, &byte, 1);
  errno = saved;
}

void serve(int readFd) {
  unsigned char byte = 0;
  while (::read(readFd, &byte, 1) != 1) {
    if (errno != EINTR) return;
  }
  arrived = true;
  zwil::PendingCommands::withdrawAll();
  // Ends as the signal would have ended it: the caller sees which.
  std::signal(byte, SIG_DFL);
  ::kill(::getpid(), byte);
}

}  // namespace

void withdrawOnInterrupt() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;  // then the signals end the tool as they always do
  wakeFd = fds[1];
  std::thread(serve, fds[0]).detach();
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

bool interrupted() { return arrived; }

}  // namespace zwilbrumo
