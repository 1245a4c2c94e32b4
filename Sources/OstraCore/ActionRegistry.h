#pragma once
// The ordered catalogue of the actions one program offers, and the one place every front end
// runs an action by name. It checks only that the action exists and that its required arguments
// are present; everything else is the action's own business. Immutable once built, so it may be
// used from several threads at once; `run` runs the action on the caller's thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OstraCore/AgentAction.h"
#include "OstraCore/JSONValue.h"

namespace ostra {

class ActionRegistry {
 public:
  ActionRegistry() = default;
  explicit ActionRegistry(std::vector<AgentAction> actions) : actions_(std::move(actions)) {}

  // In the order given: the order of tools/list and of the usage text.
  const std::vector<AgentAction>& actions() const { return actions_; }

  // The first action whose name equals `name` exactly; null pointer when none does.
  const AgentAction* action(std::string_view name) const;

  // Looks the action up ("Unknown action 'NAME'."), checks the schema's "required" names in
  // order ("Missing required argument 'KEY' for 'NAME'." for the first absent or null one), then
  // runs it with all the arguments and `stop`. The action's result and errors pass through
  // unchanged.
  ActionResult run(std::string_view name, const JSONValue::Object& arguments,
                   const Stop& stop = {}) const;

  // The textual "type" of property `key` in the named action's input schema, if every step
  // exists.
  std::optional<std::string> propertyType(std::string_view action, std::string_view key) const;

 private:
  std::vector<AgentAction> actions_;
};

}  // namespace ostra
