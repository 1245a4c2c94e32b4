// AgentCLI::parseArguments: command-line words to an action's argument object.
#include <algorithm>

#include "OstraCore/AgentCLI.h"
#include "OstraCore/Arguments.h"
#include "Platform/Ascii.h"

namespace ostra::AgentCLI {

namespace {

// A single dash does not count, so "-5" can follow an option as its value.
bool isOption(const std::string& word) { return word.starts_with("--"); }

// The option's type from the first action of that name, or the unknown-option error.
std::string optionType(const ActionRegistry& registry, std::string_view action,
                       const std::string& key) {
  const AgentAction* a = registry.action(action);
  const JSONValue* properties = a ? a->inputSchema.member("properties") : nullptr;
  const JSONValue* property = properties ? properties->member(key) : nullptr;
  // Each lookup goes on only if the one before found something, so an unknown action, a schema
  // without properties and an unknown key all reach the error below.
  const JSONValue* type = property ? property->member("type") : nullptr;
  if (type && type->stringValue()) return *type->stringValue();

  std::string message = "Unknown option --" + key + " for '" + std::string(action) + "'.";
  const JSONValue::Object* known = properties ? properties->objectValue() : nullptr;
  if (known && !known->empty()) {
    message += " Options: ";
    bool first = true;
    for (const auto& entry : *known) {  // std::map: ascending keys
      if (!first) message += ", ";
      first = false;
      message += "--" + entry.first;
    }
  } else {
    message += " It takes no options.";
  }
  throw ActionError(message);
}

}  // namespace

JSONValue::Object parseArguments(const std::vector<std::string>& words, std::string_view action,
                                 const ActionRegistry& registry) {
  // Only a lone word is taken as JSON. With more words, one that starts with a brace must be an
  // option's value.
  if (words.size() == 1 && words.front().starts_with("{")) {
    JSONValue parsed = JSONValue::parse(words.front());
    if (!parsed.objectValue()) throw ActionError("JSON arguments must be an object.");
    return std::move(*parsed.objectValue());
  }

  JSONValue::Object out;
  std::size_t i = 0;
  while (i < words.size()) {
    const std::string& word = words[i];
    if (!isOption(word)) throw ActionError("Unexpected argument '" + word + "'. Use --key value.");
    std::string key = word.substr(2);
    // Schema names are snake case, so --due-date and --due_date both become due_date. Error
    // messages show the underscore form.
    std::replace(key.begin(), key.end(), '-', '_');
    const std::string type = optionType(registry, action, key);
    ++i;

    if (type == "boolean") {
      // A following option is not consumed: in "--all --id 5" the flag becomes true and --id is
      // read next. "--all false" uses up its word and stores false.
      if (i >= words.size() || isOption(words[i])) {
        out[key] = true;
      } else {
        std::string value = platform::asciiLower(words[i++]);
        out[key] = value == "1" || value == "true" || value == "yes";
      }
      continue;
    }
    if (i >= words.size()) throw ActionError("Missing value for --" + key + ".");
    // Taken without an isOption test, so a text value may itself begin with two dashes.
    const std::string& value = words[i++];

    if (type == "number" || type == "integer") {
      // The strict conversion applies here: "1.5" is accepted, but "1,5" and " 1.5" are refused.
      auto number = Arguments::parseDouble(value);
      if (!number) throw ActionError("--" + key + " must be a number.");
      out[key] = *number;
    } else if (type == "array") {
      if (value.starts_with("[")) {
        // JSON text replaces what an earlier use of the same option collected, whereas plain words
        // are added to it.
        out[key] = JSONValue::parse(value);
      } else {
        JSONValue& slot = out[key];
        // A new key starts as a value that is not an array and becomes an empty one here. On a
        // repeated option the array is kept, so "--tag a b --tag c" gives a, b and c.
        if (!slot.arrayValue()) slot = JSONValue::Array{};
        slot.arrayValue()->push_back(value);
        while (i < words.size() && !isOption(words[i])) slot.arrayValue()->push_back(words[i++]);
      }
    } else if (type == "object") {
      out[key] = JSONValue::parse(value);
    } else {
      // Strings and types not handled above keep their text as typed; when the option is repeated,
      // the last value wins.
      out[key] = value;
    }
  }
  return out;
}

}  // namespace ostra::AgentCLI
