#pragma once
// The "file://" URI of a local path, as GLib writes it: the path's bytes percent-encoded by the
// platform's encoder, so a name that is not valid UTF-8 still names this file and the desktop's
// thumbnail cache, keyed by this text, finds its entry. Thread-safe.

#include <string>

namespace zwil {

std::string fileUri(const std::string& path);

}  // namespace zwil
