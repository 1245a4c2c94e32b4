#pragma once
// Offers the actions of a registry to AI clients over the Model Context Protocol: JSON-RPC 2.0,
// one JSON object per line on standard input, one reply line on standard output. Methods:
// initialize, ping, tools/list, tools/call. Keeps no state between requests and handles one line
// at a time; nothing but replies is ever written to standard output.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OstraCore/ActionRegistry.h"
#include "OstraCore/JSONValue.h"

namespace ostra {

class MCPServer {
 public:
  // Every tool call runs with `stop`.
  MCPServer(std::string name, std::string version, std::optional<std::string> instructions,
            ActionRegistry registry, Stop stop = {});

  // The longest input line served. Tool calls are written by a model, whose one message is far
  // below a megabyte; a longer line is answered with an error (id null) and dropped unread.
  static constexpr std::size_t kMaxLineBytes = std::size_t{4} << 20;

  // Newest first; the first is the answer to a version we do not know.
  static const std::vector<std::string>& supportedVersions();

  // Serves standard input and output until input ends. Standard output becomes line-buffered;
  // while serving, whatever else the process writes to standard output goes to standard error.
  // A closed output pipe ends the loop instead of the process (SIGPIPE is ignored).
  void runStdio() const;
  // The same loop over any pair of descriptors. Returns at end of input, or when a reply cannot
  // be written.
  void serve(int inFd, int outFd) const;

  // The reply line for one input line, or nothing (blank line, notification, reply-less fault).
  std::optional<std::string> handle(std::string_view line) const;
  // The response envelope for one request.
  JSONValue respond(const JSONValue& id, std::string_view method,
                    const JSONValue::Object& params) const;

  static JSONValue result(JSONValue id, JSONValue result);
  static JSONValue error(JSONValue id, int64_t code, std::string message);

  const std::string& name() const { return name_; }
  const std::string& version() const { return version_; }
  const std::optional<std::string>& instructions() const { return instructions_; }
  const ActionRegistry& registry() const { return registry_; }

 private:
  JSONValue initializeResult(const JSONValue::Object& params) const;
  JSONValue toolsList() const;
  JSONValue callTool(const JSONValue& id, const JSONValue::Object& params) const;

  const std::string name_;
  const std::string version_;
  const std::optional<std::string> instructions_;
  const ActionRegistry registry_;
  const Stop stop_;
};

}  // namespace ostra
