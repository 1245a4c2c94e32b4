#pragma once
// The identifier of a photo in the library: an upper-case UUID drawn from the file's device,
// inode and birth time. It stays the same while the file keeps its device and inode (a rename
// keeps it), and comes out the same again when the catalogue is rebuilt; a new file that reuses
// an inode gets another one when the file system records birth times. Thread-safe.

#include <cstdint>
#include <string>

#include "ZwilCore/Engine/Date.h"

namespace zwil {

// A version-8 UUID (RFC 9562) from SHA-256 of the three facts, in upper-case text.
std::string photoIdentifier(int64_t device, uint64_t inode, Date born);

}  // namespace zwil
