/*
 * Turns paths into display strings: any shortening works on the raw path, then the result is
 * escaped and converted to a QString.
 */
#include "ZwilBrumoApp/Model/QtText.h"

#include "Platform/PathText.h"
#include "Platform/UserFolders.h"
#include "ZwilCore/Engine/ShownText.h"

namespace zwil {

QString qsShown(std::string_view path) { return qs(shownText(path)); }

QString qsShownFromHome(const std::string& path) { return qsShown(platform::homeAsTilde(path)); }

QString qsShownName(std::string_view path) { return qsShown(platform::lastName(path)); }

}  // namespace zwil
