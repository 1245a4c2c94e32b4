#pragma once
// How the tool ends on SIGINT (Ctrl+C), SIGTERM (an AI client stopping its server) and SIGHUP (its
// terminal closed): it takes back every command it has sent to the application that has not
// started, so none of them runs later, then ends by the same signal. The signal handler only
// writes to a pipe; a thread of its own restores the signals' default actions (a second signal
// ends the tool at once, even while the withdrawal waits on a slow data folder), withdraws, and
// raises the signal again. The tool ends one way: main waits for that signal rather than return.

#include <functional>

namespace zwilbrumo {

// Installs the handlers and starts the thread, which runs `withdraw` when a signal arrives (the
// tool's is PendingCommands::withdrawAll). Call once, early in main.
void withdrawOnInterrupt(std::function<void()> withdraw);
// Whether one of those signals has arrived: the stop the actions run with.
bool interrupted();
// What main returns: `code`, unless a signal has arrived, in which case it never returns and the
// tool ends by that signal once the withdrawal is done. A signal that arrives after this call
// ends the tool at once.
int exitCode(int code);

}  // namespace zwilbrumo
