/*
 * Opens a short-lived libdbus connection for each question or signal, at the address taken from
 * the environment. Both public calls go through connect(), which finds the address, opens the
 * connection and registers it; the owning pointer closes it when the call returns. A failure at
 * any of these steps comes back as a null connection.
 */
#include "Platform/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include <dbus/dbus.h>

namespace platform::SessionBus {

namespace {

struct ConnectionCloser {
  void operator()(DBusConnection* c) const {
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct ErrorHolder {
  DBusError error;
  ErrorHolder() { dbus_error_init(&error); }
  ~ErrorHolder() { dbus_error_free(&error); }
  ErrorHolder(const ErrorHolder&) = delete;
  ErrorHolder& operator=(const ErrorHolder&) = delete;
};

// A private, registered connection, or null when there is no bus.
Connection connect() {
  static std::once_flag threads;
  std::call_once(threads, [] { dbus_threads_init_default(); });
  const std::optional<std::string> where = address();
  if (!where) return nullptr;
  ErrorHolder e;
  DBusConnection* raw = dbus_connection_open_private(where->c_str(), &e.error);
  if (!raw) return nullptr;
  // Owned from here on, so a failed registration below closes it as well.
  Connection connection(raw);
  // libdbus would otherwise end the whole process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(raw, FALSE);
  if (!dbus_bus_register(raw, &e.error)) return nullptr;
  return connection;
}

}  // namespace

std::optional<std::string> address() {
  const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (set && *set) return std::string(set);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return std::nullopt;
  const std::string socket = std::string(runtime) + "/bus";
  struct stat st {};
  if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return std::nullopt;
  return "unix:path=" + socket;
}

std::optional<bool> nameHasOwner(const std::string& name) {
  Connection connection = connect();
  if (!connection) return std::nullopt;
  ErrorHolder e;
  const dbus_bool_t owned = dbus_bus_name_has_owner(connection.get(), name.c_str(), &e.error);
  // A failed query also returns false, so only the error tells "no owner" from "no answer".
  if (dbus_error_is_set(&e.error)) return std::nullopt;
  return owned != 0;
}

bool postSignal(const std::string& path, const std::string& interface, const std::string& member) {
  Connection connection = connect();
  if (!connection) return false;
  DBusMessage* message = dbus_message_new_signal(path.c_str(), interface.c_str(), member.c_str());
  if (!message) return false;
  const bool sent = dbus_connection_send(connection.get(), message, nullptr) != 0;
  dbus_message_unref(message);
  // Sending only queues the message; without the flush, the close on return could discard it.
  if (sent) dbus_connection_flush(connection.get());
  return sent;
}

}  // namespace platform::SessionBus
