#pragma once
// Name extensions of the engine (internal): the class of a file by its extension, and the
// extension itself as the walk's package rule reads it.

#include <string>
#include <string_view>

#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

// The text after the last dot of the last path component, lower-cased (ASCII); empty when there
// is none. A leading dot starts no extension: ".app" has none.
std::string lowerExtension(std::string_view path);

FileEntry::Kind kindOfExtension(std::string_view lowerExt);

}  // namespace zwil
