#pragma once
// The one home of the bridge's file formats: command and reply files (one compact JSON object
// each, dates as milliseconds since 1970) and the heartbeat line. Readers need every key with its
// type and ignore other keys. Pure functions; thread-safe.

#include <optional>
#include <string>
#include <string_view>

#include "ZwilCore/Actions/Bridge/AppBridge.h"

namespace zwil::BridgeCodec {

// {"arguments":{...},"id":"...","name":"...","sent":MILLIS}. Nothing when the arguments hold a
// number that JSON cannot carry (not finite).
std::optional<std::string> encode(const AppBridge::Command& command);
std::optional<AppBridge::Command> decodeCommand(std::string_view text);

// {"id":"...","ok":BOOL,"text":"..."}.
std::string encode(const AppBridge::Reply& reply);
std::optional<AppBridge::Reply> decodeReply(std::string_view text);

// "SECONDS PID v1.0.0": seconds since 1970 in the shortest form that reads back the same, always
// with a decimal point.
std::string heartbeatLine(Date when, long pid);
// The moment of a heartbeat line: its first space-separated item read as seconds since 1970.
std::optional<Date> heartbeatMoment(std::string_view line);
// The process a heartbeat line names: its second space-separated item, a positive decimal number.
std::optional<long> heartbeatPid(std::string_view line);

}  // namespace zwil::BridgeCodec
