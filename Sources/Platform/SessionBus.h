#pragma once
// The user's D-Bus session bus, for the two things the tool asks of it: whether a bus name has an
// owner, and posting a signal without arguments. Each call opens its own private connection and
// closes it, so nothing is shared between threads. No session bus is not an error: the calls say
// so and do nothing. A bus is never started on the caller's behalf (no X11 autolaunch).

#include <optional>
#include <string>

namespace platform::SessionBus {

// DBUS_SESSION_BUS_ADDRESS when set and not empty, else "unix:path=$XDG_RUNTIME_DIR/bus" when
// that socket exists; nothing otherwise.
std::optional<std::string> address();

// Whether `name` has an owner on the session bus; nothing when there is no bus to ask.
std::optional<bool> nameHasOwner(const std::string& name);

// Broadcasts the signal `interface`.`member` from object `path`. True when the bus took it;
// false when there is no bus or the bus refused it.
bool postSignal(const std::string& path, const std::string& interface, const std::string& member);

}  // namespace platform::SessionBus
