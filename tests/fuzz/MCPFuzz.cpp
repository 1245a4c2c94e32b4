// libFuzzer target: one input is one line for the MCP server (and text for the JSON reader).
// Crashes, hangs and sanitizer reports are findings; so is a request with an id that gets no
// reply, or a reply that is not one line of valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "OstraCore/MCPServer.h"
#include "SampleActions.h"

using ostra::JSONValue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const ostra::MCPServer server("fuzz", "0", "instructions", ostra::sampleRegistry({}));
  std::string_view text(reinterpret_cast<const char*>(data), size);

  bool hasId = false;
  try {
    JSONValue parsed = JSONValue::parse(text);
    // Whatever was read writes back as JSON that reads back to an equal value.
    std::string line = parsed.jsonLine();
    if (line != "null" || parsed.isNull()) {
      if (!(JSONValue::parse(line) == parsed)) std::abort();
      if (!(JSONValue::parse(parsed.prettyJSON()) == parsed)) std::abort();
    }
    hasId = parsed.member("id") != nullptr;
  } catch (const ostra::JSONParseError&) {
  }

  if (text.find('\n') != std::string_view::npos) return 0;  // the loop never hands over a break
  auto reply = server.handle(text);
  if (hasId && !reply) std::abort();
  if (reply) {
    if (reply->find('\n') != std::string::npos) std::abort();
    try {
      JSONValue::parse(*reply);
    } catch (const ostra::JSONParseError&) {
      std::abort();
    }
  }
  return 0;
}
