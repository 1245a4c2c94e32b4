#pragma once
// The terminal front end over an action registry: one command line becomes one action call
// (text or, with --json, a JSON object on standard output), the usage text, the version, or the
// MCP server on standard input and output. Stateless; one invocation runs one thing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/JSONValue.h"

namespace ostra::AgentCLI {

// Runs the command line `arguments` (without the program path) and returns the exit code: 0 on
// success, 1 when the action or its arguments fail ("error: " + message on standard error). The
// action, or every tool call of the MCP server, runs with `stop`.
int main(const std::vector<std::string>& arguments, const std::string& serverName,
         const std::string& version, const std::optional<std::string>& instructions,
         const ActionRegistry& registry, const Stop& stop = {});

// The usage text generated from the registry, and the same written to standard output.
std::string usageText(std::string_view serverName, const ActionRegistry& registry);
void printUsage(std::string_view serverName, const ActionRegistry& registry);

// The arguments object from the words after the action name: one JSON object word, or
// --key value pairs typed by the action's input schema. Throws ActionError with the command
// line's messages, or JSONParseError for JSON that does not parse.
JSONValue::Object parseArguments(const std::vector<std::string>& words, std::string_view action,
                                 const ActionRegistry& registry);

// English for agents (defined in EnglishForAgents.cpp), down to ostraUserLanguages.
//
// Call first in the tool's entry. Unless the command line already ends with the four marker
// words, keeps the user's locale and languages in OSTRA_USER_LOCALE and OSTRA_USER_LANGS (values
// already set are kept) and re-executes the program once with the marker appended. The marked
// process removes the marker from argc/argv and switches itself to English (LANGUAGE=en,
// LC_ALL=en_US.UTF-8, or C.UTF-8 when that locale is missing). When the re-execution fails the
// process switches to English in place and goes on with its arguments unchanged.
void useEnglishForAgents(int& argc, char** argv);

// The marker appended by useEnglishForAgents.
inline constexpr std::string_view kEnglishMarker[] = {"-AppleLanguages", "(en)", "-AppleLocale",
                                                      "en_US"};

}  // namespace ostra::AgentCLI

namespace ostra {

// The user's own locale identifier: OSTRA_USER_LOCALE when set (whatever its value), else the
// current locale.
std::string ostraUserLocale();
// The user's languages: OSTRA_USER_LANGS split at "," without empty pieces when set, else the
// preferred languages of the environment.
std::vector<std::string> ostraUserLanguages();

}  // namespace ostra
