#pragma once
// The application's place on the session bus: it owns the name app.velmora.zwilbrumo while it
// runs, so the tool can tell that it runs and a second start steps aside, and it hears the tool's
// "command" signal (path /app/velmora/zwilbrumo, interface app.velmora.zwilbrumo). No session
// bus is not an error: the bridge's timer then serves the inbox alone. GUI thread only.

class QObject;

namespace zwil::AppBus {

enum class Claim { owned, taken, noBus };

// Asks for the name without queueing for it.
Claim claimName();

// Sends the command signal, so the running application serves its inbox now.
void nudge();

// Calls `slot` (a SLOT() text) of `receiver` on every command signal, whatever its arguments.
// False without a bus.
bool listen(QObject* receiver, const char* slot);

}  // namespace zwil::AppBus
