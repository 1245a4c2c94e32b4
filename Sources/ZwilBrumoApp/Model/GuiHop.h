#pragma once
// Asks a question on the GUI thread for a worker thread that needs a person's answer (the photo
// library's access prompt and deletion confirmation run inside actions on worker threads). The
// worker waits; once the application is quitting, a question not yet answered gets `fallback`,
// so no worker waits forever for a dialog that will never show.

#include <functional>

namespace zwil::GuiHop {

// Runs `ask` on the GUI thread (at once when called there) and returns its answer.
bool ask(const std::function<bool()>& question, bool fallback);
int askNumber(const std::function<int()>& question, int fallback);

// From now on unanswered and new questions get their fallback. Called when the application quits.
void stopAsking();

}  // namespace zwil::GuiHop
