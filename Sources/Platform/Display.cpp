/*
 * Tells whether a display server accepts a connection, by connecting to the one the environment
 * names and closing at once. Wayland is tried first, and X11 only when that fails. Nothing is
 * sent, so a yes means that something listens there, not that it speaks the protocol. An X11
 * display value that cannot be interpreted counts as answering.
 */
#include "Platform/Display.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Platform/Descriptor.h"

namespace platform::Display {

namespace {

// Unset and empty look the same to callers. The view points into the environment, so it must not
// outlive a change to the variable.
std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// Connects to the Unix socket `path`; a leading NUL names an abstract socket.
bool unixAnswers(std::string_view path) {
  sockaddr_un address{};
  // The strict limit leaves at least one zero byte after the path in the zeroed address.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.open()) return false;
  // Counts exactly the path's bytes: in an abstract name, trailing zeros would count as part of
  // the name.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  return ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// Connects to `host`:`port` over TCP, giving up after a second.
bool tcpAnswers(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool reached = false;
  for (addrinfo* a = found; a && !reached; a = a->ai_next) {
    const Descriptor fd(
        ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol));
    if (!fd.open()) continue;
    if (::connect(fd.get(), a->ai_addr, a->ai_addrlen) == 0) {
      reached = true;
      break;
    }
    // A non-blocking connect normally reports EINPROGRESS; any other error rules out this address
    // and the next is tried.
    if (errno != EINPROGRESS) continue;
    pollfd p{fd.get(), POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // A refused connection also wakes poll, so SO_ERROR decides. The wait applies to each address
    // in turn.
    reached = ::poll(&p, 1, 1000) == 1 &&
              ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
  ::freeaddrinfo(found);
  return reached;
}

bool waylandAnswers() {
  const std::string_view name = variable("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  if (name.front() == '/') return unixAnswers(name);
  const std::string_view runtime = variable("XDG_RUNTIME_DIR");
  // A relative name is a socket in the runtime folder: "wayland-0" under /run/user/1000 gives
  // /run/user/1000/wayland-0.
  return !runtime.empty() && unixAnswers(std::string(runtime) + "/" + std::string(name));
}

bool x11Answers() {
  const std::string_view display = variable("DISPLAY");
  if (display.empty()) return false;
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return true;
  const std::string host(display.substr(0, colon));
  std::string_view rest = display.substr(colon + 1);
  // Drops the screen number: ":1.0" leaves "1", thus socket X1.
  rest = rest.substr(0, rest.find('.'));
  int number = -1;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  // 59535 is the highest display whose port, 6000 + 59535 = 65535, still exists.
  if (ec != std::errc() || end != rest.data() + rest.size() || number < 0 || number > 59535 ||
      host.find('/') != std::string::npos)
    return true;
  if (host.empty() || host == "unix") {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    return unixAnswers(std::string(1, '\0') + socket) || unixAnswers(socket);
  }
  // "localhost:10.0" is tried on port 6010.
  return tcpAnswers(host, 6000 + number);
}

}  // namespace

bool answers() { return waylandAnswers() || x11Answers(); }

}  // namespace platform::Display
