/*
 * Turns commands, replies and heartbeats into text and back, touching neither files nor shared
 * state. JSON is decoded in two stages: parseObject reduces malformed text to nothing, then each
 * decoder checks the members it needs before it dereferences them, so a damaged file yields
 * nullopt. The heartbeat is a plain line whose items are found by position, so the order in which
 * heartbeatLine writes them is the order its two readers count on.
 */
#include "ZwilCore/Actions/Bridge/BridgeCodec.h"

#include <charconv>
#include <cmath>

#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil::BridgeCodec {

using ostra::JSONValue;

namespace {

std::optional<JSONValue> parseObject(std::string_view text) {
  try {
    JSONValue value = JSONValue::parse(text);
    // Text such as [1] or 7 is valid JSON but has no members; refusing it here lets the decoders
    // look up keys at once.
    if (!value.objectValue()) return std::nullopt;
    return value;
  } catch (const ostra::JSONParseError&) {
    return std::nullopt;
  }
}

// Null for a missing key and for a value of another type alike, so one test covers both. The
// decoders keep the parsed value alive until they have copied the string.
const std::string* stringMember(const JSONValue& object, std::string_view key) {
  const JSONValue* v = object.member(key);
  return v ? v->stringValue() : nullptr;
}

// Item `index` of a heartbeat line: single spaces between items, leading ones skipped; empty when
// the line has fewer.
std::string_view heartbeatItem(std::string_view line, int index) {
  const auto start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  // For item 1 of " 12.5 4711 v1" the leading space is already gone, and one cut leaves "4711 v1".
  // Two spaces in a row make an empty item, which both number readers refuse.
  for (int i = 0; i < index; ++i) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return {};
    line.remove_prefix(space + 1);
  }
  return line.substr(0, line.find(' '));
}

}  // namespace

std::optional<std::string> encode(const AppBridge::Command& command) {
  const JSONValue value = JSONValue::object({{"id", command.id},
                                             {"name", command.name},
                                             {"arguments", JSONValue(command.arguments)},
                                             {"sent", millisOf(command.sent)}});
  std::string line = value.jsonLine();
  // The writer gives "null" for a tree with a number that is not finite.
  if (line.empty() || line.front() != '{') return std::nullopt;
  return line;
}

std::optional<AppBridge::Command> decodeCommand(std::string_view text) {
  std::optional<JSONValue> value = parseObject(text);
  if (!value) return std::nullopt;
  const std::string* id = stringMember(*value, "id");
  const std::string* name = stringMember(*value, "name");
  const JSONValue* arguments = value->member("arguments");
  const JSONValue* sent = value->member("sent");
  if (!id || !name || !arguments || !arguments->objectValue() || !sent ||
      sent->kind() != JSONValue::Kind::Number)
    return std::nullopt;
  return AppBridge::Command{*id, *name, *arguments->objectValue(), dateFromMillis(*sent->doubleValue())};
}

std::string encode(const AppBridge::Reply& reply) {
  return JSONValue::object({{"id", reply.id}, {"ok", reply.ok}, {"text", reply.text}}).jsonLine();
}

std::optional<AppBridge::Reply> decodeReply(std::string_view text) {
  std::optional<JSONValue> value = parseObject(text);
  if (!value) return std::nullopt;
  const std::string* id = stringMember(*value, "id");
  const JSONValue* ok = value->member("ok");
  const std::string* replyText = stringMember(*value, "text");
  // Tests that "ok" holds a boolean, not that it is true: a reply with ok false decodes like any
  // other.
  if (!id || !ok || !ok->boolValue() || !replyText) return std::nullopt;
  return AppBridge::Reply{*id, *ok->boolValue(), *replyText};
}

std::string heartbeatLine(Date when, long pid) {
  const double seconds = millisOf(when) / 1000.0;
  char buffer[64];
  // Without a format, to_chars picks the shorter of plain and exponent form: 1500 ms gives "1.5",
  // 2000 ms gives "2", which becomes "2.0" below.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Always a decimal number: an integral value gets ".0", an exponent form is spelled out.
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  else if (text.find_first_of("eE") != std::string::npos) {
    // 100000 seconds come out as "1e+05" above; the fixed form turns that into "100000", and the
    // next step adds ".0".
    auto [fixedEnd, fixedEc] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    text.assign(buffer, fixedEc == std::errc() ? fixedEnd : buffer);
    if (text.find('.') == std::string::npos) text += ".0";
  }
  return text + " " + std::to_string(pid) + " v" + std::string(ZwilInfo::version);
}

std::optional<Date> heartbeatMoment(std::string_view line) {
  line = heartbeatItem(line, 0);
  double seconds = 0;
  auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), seconds);
  // The whole item must be consumed, so "12.5x" is refused; from_chars also accepts "inf" and
  // "nan", which only the isfinite test stops.
  if (ec != std::errc() || end != line.data() + line.size() || !std::isfinite(seconds)) return std::nullopt;
  return dateFromMillis(seconds * 1000.0);
}

std::optional<long> heartbeatPid(std::string_view line) {
  line = heartbeatItem(line, 1);
  long pid = 0;
  auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), pid);
  // Refuses a missing item, trailing characters as in "47x", a number too large for long, and zero
  // or negative values.
  if (ec != std::errc() || end != line.data() + line.size() || line.empty() || pid <= 0)
    return std::nullopt;
  return pid;
}

}  // namespace zwil::BridgeCodec
