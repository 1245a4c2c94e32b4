#include "ZwilCore/Engine/Store/JsonWriter.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Platform/JsonEscape.h"
#include "Platform/Unicode.h"
#include "ZwilCore/Engine/Store/CodecError.h"

namespace zwil::codec {

void JsonWriter::string(std::string_view s) {
  if (!platform::isValidUtf8(s)) throw CodecError("text is not UTF-8: " + std::string(s));
  out += '"';
  platform::appendJsonEscaped(out, s);
  out += '"';
}

void JsonWriter::date(Date d) {
  double ms = millisOf(d);
  if (!std::isfinite(ms)) {
    out += "null";
    return;
  }
  if (std::trunc(ms) == ms && std::fabs(ms) < 9.0e15) {
    integer(static_cast<int64_t>(ms));
    return;
  }
  // The document's own spelling (the routine its dump calls for every double): its shortest
  // digits can differ from std::to_chars's in the last place (1797543363683.65625 is ...6563
  // there, ...6562 here), and the text must be its bytes. The routine is the library's internal
  // one, not its interface: ScanResultCodec.DirectTextIsTheDocumentText (that halfway value) and
  // PhotoStoreTest.TheSavedTextIsTheDocumentsDumpByteForByte fail should it ever spell otherwise.
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, ms);
  out.append(buf, end);
}

void JsonWriter::key(std::string_view k, bool first) {
  drainIfFull();
  if (!first) out += ',';
  out += '"';
  out.append(k);
  out += "\":";
}

void JsonWriter::finish() {
  if (!sink || out.empty()) return;
  sink(out);
  out.clear();  // keeps its capacity for the next stretch
}

void JsonWriter::strings(const std::vector<std::string>& list) {
  out += '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    string(list[i]);
  }
  out += ']';
}

}  // namespace zwil::codec
