#pragma once
// The application's place on the session bus: it owns the name app.velmora.zwilbrumo while it
// runs, so the tool can tell that it runs and a second start steps aside, and it hears the tool's
// "command" signal and a second start's "activate" signal, which carries the desktop's activation
// token as text, empty when there was none (path /app/velmora/zwilbrumo, interface
// app.velmora.zwilbrumo). No session bus is not an error: the bridge's timer then serves the inbox
// alone. GUI thread only.

class QObject;
class QString;

namespace zwil::AppBus {

enum class Claim { owned, taken, noBus };

// Asks for the name without queueing for it.
Claim claimName();
// Gives the name up: a start from now on runs a window of its own, while this process winds down.
void releaseName();

// Whether the application's session bus connection is up.
bool connected();

// Calls `slot` (a SLOT() text) of `receiver` on every command signal, whatever its arguments.
// False without a bus.
bool listen(QObject* receiver, const char* slot);

// Sends the activate signal with `token`, so the running application brings its window forward.
void activate(const QString& token);

// Calls `slot` (a SLOT() text taking one QString) of `receiver` on every activate signal.
// False without a bus.
bool listenForActivation(QObject* receiver, const char* slot);

}  // namespace zwil::AppBus
