/*
 * Turns a command line into one of four outcomes: usage text, version, MCP server or a single
 * action. main picks by the first word and hands the rest to runAction, which parses the words
 * against the registry's schemas, runs the action and prints its answer. Output bypasses stdio and
 * goes straight to the file descriptors, so the buffers are flushed before each write.
 */
#include "OstraCore/AgentCLI.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <unistd.h>

#include "OstraCore/MCPServer.h"
#include "Platform/StdIO.h"

namespace ostra::AgentCLI {

namespace {

void writeOut(std::string_view text) {
  std::fflush(stdout);  // keep order with anything written through stdio
  platform::writeAll(STDOUT_FILENO, text);
}

void writeError(std::string_view message) {
  std::fflush(stderr);
  platform::writeAll(STDERR_FILENO, "error: " + std::string(message) + "\n");
}

int runAction(const std::string& name, std::vector<std::string> words,
              const ActionRegistry& registry, const Stop& stop) {
  bool json = std::find(words.begin(), words.end(), "--json") != words.end();
  // The flag may stand anywhere and must be gone before parseArguments, which looks up each option
  // in the action's schema. "--id 5 --json" leaves "--id 5".
  std::erase(words, "--json");
  try {
    // Parsing sits inside the try as well, so a bad option and a failing action both end as an
    // error line and exit code 1.
    ActionResult result = registry.run(name, parseArguments(words, name, registry), stop);
    if (json) {
      // Both keys are present in the output whatever the action returns; without structured data,
      // "data" holds a default JSONValue.
      JSONValue out = JSONValue::object(
          {{"text", std::move(result.text)}, {"data", result.data ? *result.data : JSONValue()}});
      writeOut(out.prettyJSON() + "\n");
    } else {
      writeOut(result.text + "\n");
    }
    return 0;
  } catch (const std::exception& e) {
    writeError(e.what());
  } catch (...) {
    writeError("The action failed.");
  }
  return 1;
}

}  // namespace

int main(const std::vector<std::string>& arguments, const std::string& serverName,
         const std::string& version, const std::optional<std::string>& instructions,
         const ActionRegistry& registry, const Stop& stop) {
  if (arguments.empty()) {
    printUsage(serverName, registry);
    return 0;
  }
  const std::string& first = arguments.front();
  // The built-in words are compared before the registry is asked, so an action with one of these
  // names could not be started from here.
  if (first == "list" || first == "help" || first == "--help" || first == "-h") {
    printUsage(serverName, registry);
    return 0;
  }
  if (first == "mcp") {
    // Returns only when runStdio does, so the server lasts as long as this process serves its
    // input.
    MCPServer(serverName, version, instructions, registry, stop).runStdio();
    return 0;
  }
  if (first == "--version" || first == "version") {
    writeOut(version + "\n");
    return 0;
  }
  return runAction(first, std::vector<std::string>(arguments.begin() + 1, arguments.end()),
                   registry, stop);
}

std::string usageText(std::string_view serverName, const ActionRegistry& registry) {
  std::string out = std::string(serverName) + " \u2014 commands:\n";
  out += "  mcp    run as MCP server (stdio)\n";
  out += "  list   show actions\n";
  out += "\n";
  for (const auto& action : registry.actions()) {
    out += "  " + action.name + (action.readOnly ? "" : " *") + "\n";
    out += "      " + action.description + "\n";
    const JSONValue* properties = action.inputSchema.member("properties");
    // An action without a properties object is listed with its name and description alone.
    if (!properties || !properties->objectValue()) continue;
    for (const auto& [key, property] : *properties->objectValue()) {
      const JSONValue* type = property.member("type");
      const JSONValue* description = property.member("description");
      // A property with type "string" and description "Note title" prints as "--title <string>
      // Note title"; without a textual type the placeholder is <value>.
      out += "      --" + key + " <" +
             (type && type->stringValue() ? *type->stringValue() : std::string("value")) + ">  " +
             (description && description->stringValue() ? *description->stringValue()
                                                         : std::string()) +
             "\n";
    }
  }
  out += "\n";
  out += "  * = changes files. Add --json for JSON output.\n";
  return out;
}

void printUsage(std::string_view serverName, const ActionRegistry& registry) {
  writeOut(usageText(serverName, registry));
}

}  // namespace ostra::AgentCLI
