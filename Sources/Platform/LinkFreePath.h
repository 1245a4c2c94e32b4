#pragma once
// Folders opened by absolute path without following a symbolic link anywhere on the way, so a
// folder swapped for a link after a scan cannot redirect what is done inside it. A failed open
// gives a Descriptor that is not open, with the errno in error(): ELOOP when a part of the path
// is a symbolic link. Thread-safe: no shared state.

#include <sys/types.h>

#include <string>

#include "Platform/Descriptor.h"

namespace platform {

// Opens the existing folder at the absolute `path`.
Descriptor openFolderWithoutLinks(const std::string& path);

// Opens the folder at the absolute `path`, first creating its missing folders one at a time
// (each with `mode` less the umask); a part that is a link or a file fails the call.
Descriptor makeFolderWithoutLinks(const std::string& path, mode_t mode = 0777);

}  // namespace platform
