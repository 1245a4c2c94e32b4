#pragma once
// How the tool ends on SIGINT (Ctrl+C) and SIGTERM (an AI client stopping its server): it takes
// back every command it has sent to the application that has not started, so none of them runs
// later, then ends by the same signal. The signal handler only writes to a pipe; a thread of its
// own does the rest.

namespace zwilbrumo {

// Installs the handlers and starts the thread. Call once, early in main.
void withdrawOnInterrupt();
// Whether SIGINT or SIGTERM has arrived: the stop the actions run with.
bool interrupted();

}  // namespace zwilbrumo
