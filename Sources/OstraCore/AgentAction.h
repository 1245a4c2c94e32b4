#pragma once
// One operation offered to agents and to the terminal, with what it answers and how it fails.
// All are plain values, safe to hand between threads. `run` is synchronous and must be safe to
// call from any thread, also concurrently; front ends that must stay responsive call it on a
// worker thread, and each hands it the stop of its caller.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "OstraCore/Arguments.h"
#include "OstraCore/JSONValue.h"
#include "Platform/Stop.h"

namespace ostra {

// A failure the user sees: `what()` (and `message()`) is one complete sentence, shown unchanged
// ("error: " + message on the command line, an isError result over MCP).
class ActionError : public std::runtime_error {
 public:
  explicit ActionError(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
  bool operator==(const ActionError& other) const { return message() == other.message(); }
};

// The answer of an action: text for people and agents, and optional structured data (an object
// here reaches MCP clients as structured content).
struct ActionResult {
  std::string text;
  std::optional<JSONValue> data;

  bool operator==(const ActionResult&) const = default;
};

// Asked by long work between its steps: true once its caller no longer waits for the answer (the
// application quits, the tool is interrupted); the engine's stop, by the same name. Work that
// stops fails with its own message.
using platform::Stop;

// Built whole by aggregate initialisation; every field is meant to be given.
struct AgentAction {
  std::string name;         // snake case; the command-line word and the MCP tool name
  std::string title;        // short human title
  std::string description;  // for agents; shown in the usage text
  JSONValue inputSchema;    // a JSON-Schema object built with Schema
  bool readOnly;            // changes nothing; others are starred in the usage text
  bool destructive;         // moves or deletes user data (a hint to MCP clients)
  std::function<ActionResult(const Arguments&, const Stop&)> run;
};

}  // namespace ostra
