/*
 * Answers JSON-RPC requests read line by line from one descriptor, with at most one reply line
 * each on another. Control runs from runStdio, which rearranges the process's descriptors, to
 * serve, which loops over the lines, then to handle, which parses a line and checks its envelope,
 * and to respond, which picks the method. The reply is built as a JSONValue, and an integer id is
 * then put back digit for digit from the request text. An action that throws becomes a tool result
 * marked as an error, so the loop goes on.
 */
#include "OstraCore/MCPServer.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include <unistd.h>

#include "OstraCore/MemberText.h"
#include "Platform/Descriptor.h"
#include "Platform/FileIO.h"
#include "Platform/StdIO.h"
#include "Platform/Unicode.h"

namespace ostra {

namespace {

// These numbers are fixed by JSON-RPC 2.0, and clients tell the errors apart by them.
constexpr int64_t kParseError = -32700;
constexpr int64_t kInvalidRequest = -32600;
constexpr int64_t kMethodNotFound = -32601;
constexpr int64_t kInvalidParams = -32602;

// Stands in when params or arguments are missing or not an object. As a constant it can be bound
// by reference without a copy.
const JSONValue::Object kNoParams;

// The shift by 20 turns bytes into MiB: 4194304 gives 4.
const std::string kTooLongMessage = "Invalid Request: the line is longer than " +
                                    std::to_string(MCPServer::kMaxLineBytes >> 20) + " MiB";

JSONValue textContent(std::string text) {
  return JSONValue::array({JSONValue::object({{"type", "text"}, {"text", std::move(text)}})});
}

// The id's text when it is an integer: a double rounds 2^53 + 1 and every longer integer, and
// the id goes back exactly as it came. Other numbers are written as any number is (an integral
// one without a fraction).
std::optional<std::string_view> integerText(std::string_view request, const JSONValue& id) {
  if (id.kind() != JSONValue::Kind::Number) return std::nullopt;
  const std::optional<std::string_view> text = memberText(request, "id");
  if (!text) return std::nullopt;
  // The comparison gives 0 or 1, which is the offset that skips a minus sign: "-12" leaves "12".
  // An id such as 1e3 fails the digit test and is written as the number 1000 instead.
  const std::string_view digits = text->substr(!text->empty() && text->front() == '-');
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return text;
}

// One of our envelopes as a line, its id spelled `idText`. Keys are sorted, so the id goes
// after "error" and before "jsonrpc".
std::string lineWithId(JSONValue envelope, std::string_view idText) {
  // The envelope must be an object, as result() and error() build it; the pointer is not checked.
  JSONValue::Object& members = *envelope.objectValue();
  const bool isError = members.count("error") > 0;
  members.erase("id");
  std::string line = envelope.jsonLine();
  if (line == "null") return line;  // nothing of it can be written
  const std::string id = "\"id\":" + std::string(idText) + ",";
  const std::string_view last = "\"jsonrpc\":\"2.0\"}";
  // For id 7, a result becomes {"id":7,"jsonrpc":"2.0","result":...}, with the id inserted after
  // the brace. An error becomes {"error":{...},"id":7,"jsonrpc":"2.0"}, inserted 16 characters
  // before the end. This holds only while "jsonrpc" is the last key of an error envelope, so a new
  // key sorting after it would break the line.
  line.insert(isError ? line.size() - last.size() : 1, id);
  return line;
}

// The request must be the same text that the id was parsed from, since the digits are looked up in
// it again.
std::string replyLine(JSONValue envelope, std::string_view request, const JSONValue& id) {
  if (const std::optional<std::string_view> text = integerText(request, id))
    return lineWithId(std::move(envelope), *text);
  return envelope.jsonLine();
}

}  // namespace

MCPServer::MCPServer(std::string name, std::string version, std::optional<std::string> instructions,
                     ActionRegistry registry, Stop stop)
    : name_(std::move(name)),
      version_(std::move(version)),
      instructions_(std::move(instructions)),
      registry_(std::move(registry)),
      stop_(std::move(stop)) {}

const std::vector<std::string>& MCPServer::supportedVersions() {
  static const std::vector<std::string> versions = {"2025-06-18", "2025-03-26", "2024-11-05"};
  return versions;
}

void MCPServer::runStdio() const {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Flushed before descriptor 1 is redirected; text still in the buffer would otherwise come out
  // on standard error.
  std::fflush(stdout);
  // Replies go to a private copy of standard output; descriptor 1 itself is pointed at standard
  // error while serving, so nothing an action or a library prints can corrupt the protocol.
  platform::Descriptor replies(::dup(STDOUT_FILENO));
  // If either call fails, requests are still served, straight on descriptor 1 and without the
  // separation from other output.
  if (!replies.open() || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    replies.reset();
    serve(STDIN_FILENO, STDOUT_FILENO);
    return;
  }
  serve(STDIN_FILENO, replies.get());
  // Flushed while descriptor 1 still points at standard error. After the restore, text that an
  // action left in the buffer would land among the replies.
  std::fflush(stdout);
  ::dup2(replies.get(), STDOUT_FILENO);
}

void MCPServer::serve(int inFd, int outFd) const {
  platform::ignoreBrokenPipe();
  platform::LineReader reader(inFd, kMaxLineBytes);
  while (auto line = reader.next()) {
    // A line that is too long is not parsed, so its id is unknown and the error carries null.
    std::optional<std::string> reply =
        line->tooLong ? error(nullptr, kInvalidRequest, kTooLongMessage).jsonLine()
                      : handle(line->text);
    if (!reply) continue;
    reply->push_back('\n');
    if (platform::writeAll(outFd, *reply) != 0) {
      // The client is gone; nobody is left to answer.
      std::fputs("mcp: standard output closed; stopping\n", stderr);
      return;
    }
  }
}

std::optional<std::string> MCPServer::handle(std::string_view line) const {
  std::string_view text = platform::trimWhitespace(line, true);
  if (text.empty()) return std::nullopt;
  JSONValue message;
  try {
    message = JSONValue::parse(text);
  } catch (const JSONParseError&) {
    return error(nullptr, kParseError, "Parse error").jsonLine();
  }
  // Valid JSON that is not an object gets the same answer, so a batch such as [{...},{...}] is not
  // accepted.
  if (!message.objectValue()) return error(nullptr, kParseError, "Parse error").jsonLine();
  const JSONValue* id = message.member("id");
  const JSONValue* method = message.member("method");
  if (!method || !method->stringValue()) {
    // Without an id there is nothing to address a reply to, so even a faulty message is passed
    // over in silence.
    if (!id) return std::nullopt;
    return replyLine(error(*id, kInvalidRequest, "Invalid Request"), text, *id);
  }
  // An id given as null still counts as an id: member() returns a pointer to the null value, so
  // the request runs and is answered.
  if (!id) return std::nullopt;  // a notification: nothing runs, nothing is answered
  const JSONValue* params = message.member("params");
  const JSONValue::Object* paramsObject = params ? params->objectValue() : nullptr;
  return replyLine(respond(*id, *method->stringValue(), paramsObject ? *paramsObject : kNoParams),
                   text, *id);
}

// Method names are matched exactly. No order is enforced between them, so tools/call works without
// an earlier initialize.
JSONValue MCPServer::respond(const JSONValue& id, std::string_view method,
                             const JSONValue::Object& params) const {
  if (method == "initialize") return result(id, initializeResult(params));
  if (method == "ping") return result(id, JSONValue::object());
  if (method == "tools/list") return result(id, toolsList());
  if (method == "tools/call") return callTool(id, params);
  return error(id, kMethodNotFound, "Method not found: " + std::string(method));
}

JSONValue MCPServer::result(JSONValue id, JSONValue value) {
  return JSONValue::object({{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"result", std::move(value)}});
}

JSONValue MCPServer::error(JSONValue id, int64_t code, std::string message) {
  return JSONValue::object(
      {{"jsonrpc", "2.0"},
       {"id", std::move(id)},
       {"error", JSONValue::object({{"code", code}, {"message", std::move(message)}})}});
}

JSONValue MCPServer::initializeResult(const JSONValue::Object& params) const {
  // Starts from the first version listed and changes only on an exact match. A missing, non-string
  // or unknown version therefore gets the first one.
  std::string version = supportedVersions().front();
  auto asked = params.find("protocolVersion");
  if (asked != params.end() && asked->second.stringValue()) {
    for (const auto& v : supportedVersions())
      if (v == *asked->second.stringValue()) version = v;
  }
  // The tool list is announced as unchanging, which fits a registry that is constant for the
  // server's lifetime.
  JSONValue out = JSONValue::object(
      {{"protocolVersion", version},
       {"capabilities", JSONValue::object({{"tools", JSONValue::object({{"listChanged", false}})}})},
       {"serverInfo", JSONValue::object({{"name", name_}, {"version", version_}})}});
  // Left out when not set, rather than sent as null.
  if (instructions_) (*out.objectValue())["instructions"] = *instructions_;
  return out;
}

JSONValue MCPServer::toolsList() const {
  JSONValue::Array tools;
  // Tools are listed in the registry's order. The title appears both on the tool and among its
  // annotations.
  for (const auto& a : registry_.actions()) {
    tools.push_back(JSONValue::object(
        {{"name", a.name},
         {"title", a.title},
         {"description", a.description},
         {"inputSchema", a.inputSchema},
         {"annotations", JSONValue::object({{"title", a.title},
                                            {"readOnlyHint", a.readOnly},
                                            {"destructiveHint", a.destructive},
                                            {"openWorldHint", false}})}}));
  }
  return JSONValue::object({{"tools", std::move(tools)}});
}

JSONValue MCPServer::callTool(const JSONValue& id, const JSONValue::Object& params) const {
  auto nameMember = params.find("name");
  const std::string* name =
      nameMember == params.end() ? nullptr : nameMember->second.stringValue();
  // A name that is missing, not a string or not in the registry is a protocol error, found before
  // anything runs. Failures after this point are reported as tool results.
  if (!name || !registry_.action(*name))
    return error(id, kInvalidParams, "Unknown tool: " + (name ? *name : std::string()));
  auto argumentsMember = params.find("arguments");
  const JSONValue::Object* arguments =
      argumentsMember == params.end() ? nullptr : argumentsMember->second.objectValue();

  std::string failure;
  // Nothing thrown by the action may leave this method, since serve has no handler and the loop
  // would end with it.
  try {
    ActionResult answer = registry_.run(*name, arguments ? *arguments : kNoParams, stop_);
    JSONValue out = JSONValue::object({{"content", textContent(std::move(answer.text))}, {"isError", false}});
    // Only an object is passed on as structured content. Data of another kind is dropped, and the
    // client gets the text alone.
    if (answer.data && answer.data->objectValue())
      (*out.objectValue())["structuredContent"] = std::move(*answer.data);
    return result(id, std::move(out));
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "The action failed.";
  }
  // Both handlers end here: the failure text takes the place of the answer's text, in a normal
  // result with isError set.
  return result(id, JSONValue::object({{"content", textContent(std::move(failure))}, {"isError", true}}));
}

}  // namespace ostra
