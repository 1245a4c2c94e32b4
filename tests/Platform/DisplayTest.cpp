// Whether a display answers, against real listening sockets: a Wayland socket by path and by
// name, an X server's abstract local socket and its TCP port, and the same names with nobody
// listening.

#include "Platform/Display.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Descriptor.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A listening Unix socket at `path` (a leading NUL: abstract); closed with the object.
platform::Descriptor listenUnix(const std::string& path) {
  platform::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(fd.get(), 4) != 0)
    return platform::Descriptor();
  return fd;
}

// A listening TCP socket on 127.0.0.1 at 6000 + N for the first free N from 400; N, or nothing.
std::optional<int> listenX11Tcp(platform::Descriptor& fd) {
  for (int n = 400; n < 500; ++n) {
    fd = platform::Descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + n));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(fd.get(), 4) == 0)
      return n;
  }
  return std::nullopt;
}

// A display number from `first` on with nothing at its local socket, abstract or not.
int freeDisplayNumber(int first) {
  for (int n = first;; ++n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (fs::exists(path)) continue;
    platform::Descriptor probe = listenUnix(std::string(1, '\0') + path);
    if (probe.open()) return n;  // nobody held it; released again when `probe` goes
  }
}

TEST(Display, AnswersOnlyWhereSomethingListens) {
  TempHome home;
  const fs::path runtime = home.root() / "run";
  fs::create_directories(runtime);
  ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
  const platform::Descriptor wayland = listenUnix((runtime / "wayland-7").string());
  ASSERT_TRUE(wayland.open());
  writeFile(runtime / "wayland-file", "not a socket");
  const int freeX = freeDisplayNumber(700);
  const int localX = freeDisplayNumber(freeX + 1);
  const platform::Descriptor x11 =
      listenUnix(std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(localX));
  ASSERT_TRUE(x11.open());
  platform::Descriptor tcp;
  const std::optional<int> tcpX = listenX11Tcp(tcp);
  ASSERT_TRUE(tcpX);

  struct Case {
    const char* wayland;
    std::string display;
    bool answers;
  };
  const std::string none, waylandPath = (runtime / "wayland-7").string();
  const Case cases[] = {
      {nullptr, none, false},
      {"wayland-7", none, true},
      {waylandPath.c_str(), none, true},
      {"wayland-file", none, false},
      {"wayland-8", none, false},
      {nullptr, ":" + std::to_string(freeX), false},
      {nullptr, ":" + std::to_string(freeX) + ".0", false},
      {nullptr, ":" + std::to_string(localX), true},
      {nullptr, "unix:" + std::to_string(localX) + ".0", true},
      {nullptr, "127.0.0.1:" + std::to_string(*tcpX), true},
      {nullptr, "127.0.0.1:" + std::to_string(*tcpX + 1), false},
      {"wayland-8", ":" + std::to_string(localX), true},
      {"wayland-7", ":" + std::to_string(freeX), true},
      // Forms this test cannot judge are left to the toolkit.
      {nullptr, "garbage", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wayland ? c.wayland : "-") + " / " + c.display);
    ScopedEnv w("WAYLAND_DISPLAY", c.wayland);
    ScopedEnv d("DISPLAY", c.display.empty() ? nullptr : c.display.c_str());
    EXPECT_EQ(platform::Display::answers(), c.answers);
  }
}

}  // namespace
