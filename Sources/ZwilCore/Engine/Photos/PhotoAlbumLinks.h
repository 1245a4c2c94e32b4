#pragma once
// The links of the album folder, shared by the album and deletion, and the album's check that a
// photo is still there (internal).

#include <map>
#include <string>

#include "Platform/PhotoCatalogue.h"

namespace zwil::PhotoAlbumLinks {

// Name → the path each symbolic link of the album points at, made absolute against the album
// and normalised. Entries that are not links are left out; a missing album, or one that is a
// link or lies behind one, gives nothing.
std::map<std::string, std::string> targets(const std::string& album);
// The same for the album folder open as `folder`.
std::map<std::string, std::string> targets(int folder, const std::string& album);

// The link text that reaches `photo` (under `library`) from the album folder at the library's
// top, relative so the library can move as a whole.
std::string relativeTarget(const std::string& library, const std::string& photo);

// The catalogued photo is still the file at its path: same device and inode, a regular file.
bool stillThere(const platform::CataloguePhoto& photo);

}  // namespace zwil::PhotoAlbumLinks
