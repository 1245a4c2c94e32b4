#pragma once
// The commands this process has sent over the bridge and still waits for, so that a process that
// is ending (an interrupted tool, an AI client stopping its server) can take them all back first:
// a command whose sender is gone must never run later. Process-wide; thread-safe; not for use in a
// signal handler (a thread that handles the signals calls withdrawAll).

#include <functional>
#include <string>

namespace zwil {

struct AppBridge;

namespace PendingCommands {

// Runs `writeCommand`, which writes the command `id` into the inbox of `bridge`, and counts the
// command as pending, under one lock with withdrawAll: a command is never written after it, nor
// missed by it. Once withdrawAll has run, writes nothing and throws ActionError.
void write(const AppBridge& bridge, const std::string& id,
           const std::function<void()>& writeCommand);
// The command `id` is answered or withdrawn by its sender.
void settle(const std::string& id);
// Withdraws every pending command that has not started, and lets no new one be written.
void withdrawAll();

}  // namespace PendingCommands
}  // namespace zwil
