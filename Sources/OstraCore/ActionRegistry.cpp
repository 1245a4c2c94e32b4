/*
 * Finds actions by a linear search over the list and runs them after a check against their own
 * input schema. Both run and propertyType start from action(), so with duplicate names they agree
 * on the first one. The schema is read leniently: parts that are missing or of another type are
 * passed over.
 */
#include "OstraCore/ActionRegistry.h"

namespace ostra {

const AgentAction* ActionRegistry::action(std::string_view name) const {
  for (const auto& a : actions_)
    if (a.name == name) return &a;
  return nullptr;
}

ActionResult ActionRegistry::run(std::string_view name, const JSONValue::Object& arguments,
                                 const Stop& stop) const {
  const AgentAction* a = action(name);
  if (!a) throw ActionError("Unknown action '" + std::string(name) + "'.");
  if (const JSONValue* required = a->inputSchema.member("required")) {
    if (const auto* names = required->arrayValue()) {
      for (const auto& entry : *names) {
        const std::string* key = entry.stringValue();
        if (!key) continue;
        auto it = arguments.find(*key);
        // A null counts as missing, but an empty string, false or 0 passes; judging values is left
        // to the action.
        if (it == arguments.end() || it->second.isNull())
          throw ActionError("Missing required argument '" + *key + "' for '" + std::string(name) +
                            "'.");
      }
    }
  }
  // Calling an empty std::function would throw std::bad_function_call, whose text means nothing to
  // a user.
  if (!a->run) throw ActionError("Action '" + std::string(name) + "' cannot run.");
  return a->run(Arguments{arguments}, stop);
}

std::optional<std::string> ActionRegistry::propertyType(std::string_view actionName,
                                                        std::string_view key) const {
  const AgentAction* a = action(actionName);
  if (!a) return std::nullopt;
  const JSONValue* properties = a->inputSchema.member("properties");
  const JSONValue* property = properties ? properties->member(key) : nullptr;
  const JSONValue* type = property ? property->member("type") : nullptr;
  if (!type || !type->stringValue()) return std::nullopt;
  return *type->stringValue();
}

}  // namespace ostra
