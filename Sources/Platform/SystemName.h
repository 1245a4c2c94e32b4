#pragma once
// The running system's name and version as people read it ("Debian GNU/Linux 12 (bookworm)"),
// from os-release as freedesktop.org describes it. Thread-safe; reads the files on every call.

#include <string>
#include <string_view>

namespace platform {

// PRETTY_NAME of /etc/os-release, else of /usr/lib/os-release; without it NAME and VERSION
// (or VERSION_ID); without a readable file the kernel's name and release ("Linux 6.1.0").
std::string systemNameAndVersion();

// The same choice from the text of one os-release file; empty when it names nothing. Values
// follow shell quoting: "…" and '…' are unquoted, backslash escapes inside double quotes.
std::string systemNameFromOsRelease(std::string_view text);

}  // namespace platform
