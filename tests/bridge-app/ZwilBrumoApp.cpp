// A stand-in for the desktop application's side of the bridge, so the tool's side is tested end
// to end: built as a program named exactly ZwilBrumoApp (the process name that makes the photo
// actions run locally) and placed, with a copy of the tool, in a folder of the test build only.
//
// Like the application it owns the bus name, listens for the command signal and runs its pump at
// start, on every signal and every 2 s: heartbeat, take the commands, run each through the
// product's registry, reply. It has no window: every question that needs a person (photo library
// access, the deletion confirmation) is answered no, as the application does on a machine
// without a display.
//
// It ends when its session bus goes away, or after ZWIL_TEST_APP_IDLE seconds (default 20)
// without a command. ZWIL_TEST_APP_PUMP_SECONDS sets the pump interval; a long one shows that
// the signal alone brings a command in.

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include <dbus/dbus.h>

#include "OstraCore/ActionRegistry.h"
#include "Platform/SessionBus.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Actions/ZwilActions.h"
#include "ZwilCore/Engine/Photos/PhotoLibrary.h"
#include "ZwilCore/Engine/Store/ZwilStore.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end && *end == '\0' && value > 0 ? value : fallback;
}

// Runs every queued command; true when there was one.
bool pump(const zwil::AppBridge& bridge) {
  bridge.heartbeat();
  const auto commands = bridge.takeCommands();
  for (const auto& command : commands) {
    zwil::AppBridge::Reply reply{command.id, true, ""};
    try {
      reply.text = zwil::ZwilActions::registry().run(command.name, command.arguments).text;
    } catch (const std::exception& e) {
      reply.ok = false;
      reply.text = e.what();
    }
    bridge.reply(reply);
    bridge.heartbeat();
  }
  return !commands.empty();
}

struct Bus {
  DBusConnection* connection = nullptr;

  Bus() {
    const auto address = platform::SessionBus::address();
    if (!address) return;
    DBusError error;
    dbus_error_init(&error);
    connection = dbus_connection_open_private(address->c_str(), &error);
    if (connection && dbus_bus_register(connection, &error)) {
      dbus_connection_set_exit_on_disconnect(connection, FALSE);
      dbus_bus_request_name(connection, std::string(zwil::AppBridge::busName).c_str(),
                            DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
      dbus_error_free(&error);
      const std::string rule = "type='signal',path='" + std::string(zwil::AppBridge::signalPath) +
                               "',interface='" + std::string(zwil::AppBridge::signalInterface) +
                               "',member='" + std::string(zwil::AppBridge::signalMember) + "'";
      dbus_bus_add_match(connection, rule.c_str(), &error);
    } else if (connection) {
      dbus_connection_close(connection);
      dbus_connection_unref(connection);
      connection = nullptr;
    }
    dbus_error_free(&error);
  }
  ~Bus() {
    if (!connection) return;
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // Waits up to `wait` for the command signal. False when the bus went away.
  bool waitForSignal(std::chrono::milliseconds wait, bool& signalled) {
    signalled = false;
    if (!connection) {
      std::this_thread::sleep_for(wait);
      return true;
    }
    if (!dbus_connection_read_write(connection, static_cast<int>(wait.count()))) return false;
    while (DBusMessage* message = dbus_connection_pop_message(connection)) {
      if (dbus_message_is_signal(message, std::string(zwil::AppBridge::signalInterface).c_str(),
                                 std::string(zwil::AppBridge::signalMember).c_str()))
        signalled = true;
      const bool gone = dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected");
      dbus_message_unref(message);
      if (gone) return false;
    }
    return dbus_connection_get_is_connected(connection);
  }
};

}  // namespace

int main() {
  zwil::PhotoLibrary::installAccessPrompt([] { return platform::PhotoAccess::denied; });
  zwil::PhotoLibrary::installDeletionConfirmation([](const std::vector<std::string>&) { return false; });

  const zwil::AppBridge bridge(zwil::ZwilStore(zwil::ZwilStore::defaultBase()), false);
  const auto interval = std::chrono::duration<double>(seconds("ZWIL_TEST_APP_PUMP_SECONDS", 2.0));
  const auto idle = std::chrono::duration<double>(seconds("ZWIL_TEST_APP_IDLE", 20.0));
  Bus bus;

  auto lastWork = Clock::now();
  auto nextPump = Clock::now();
  bool signalled = true;  // the first pump runs at start
  for (;;) {
    if (signalled || Clock::now() >= nextPump) {
      if (pump(bridge)) lastWork = Clock::now();
      nextPump = Clock::now() + std::chrono::duration_cast<Clock::duration>(interval);
    }
    if (Clock::now() - lastWork > idle) return 0;
    if (!bus.waitForSignal(std::chrono::milliseconds(100), signalled)) return 0;
  }
}
