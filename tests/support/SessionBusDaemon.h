#pragma once
// A private D-Bus session bus for one test: a dbus-daemon of its own (session configuration),
// stopped when the object goes. Tests point DBUS_SESSION_BUS_ADDRESS at it.

#include <string>

namespace testing_support {

class SessionBusDaemon {
 public:
  // Starts the daemon; `address()` is empty when dbus-daemon could not be started.
  SessionBusDaemon();
  ~SessionBusDaemon();
  SessionBusDaemon(const SessionBusDaemon&) = delete;
  SessionBusDaemon& operator=(const SessionBusDaemon&) = delete;

  const std::string& address() const { return address_; }

 private:
  std::string address_;
  int pid_ = -1;
};

}  // namespace testing_support
