#pragma once
// The icon of a file's type, from the MIME database (by the name alone, so nothing is read from
// disk) and the desktop's icon theme, else the kit's symbol for the file's kind. Icons are kept
// per type, so a long list asks the theme once per type. GUI thread.

#include <string>

#include <QIcon>

#include "ZwilCore/Engine/FileEntry.h"

namespace zwil {

QIcon fileTypeIcon(const std::string& path, FileEntry::Kind kind);

}  // namespace zwil
