#pragma once
// A minimal text log: where an application's log file lives, and appending one time-stamped
// line to it. No levels, no rotation, no size limit; the application notes there what it could
// not do for a request of the tool, and the settings window shows its folder. Stateless and lock-free: two writers appending at
// once may interleave their lines.

#include <filesystem>
#include <string_view>

namespace ostra::OstraLog {

// $XDG_STATE_HOME (default ~/.local/state) + "/<appID>/app.log". Creates nothing.
std::filesystem::path fileURL(std::string_view appID);

// Appends "<UTC time, e.g. 2026-03-01T09:30:00Z> <message>\n", creating the folder and the file
// as needed. Never fails: a line that cannot be written is lost silently.
void write(std::string_view message, std::string_view appID);

}  // namespace ostra::OstraLog
