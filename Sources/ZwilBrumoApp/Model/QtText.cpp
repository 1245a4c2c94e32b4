#include "ZwilBrumoApp/Model/QtText.h"

#include "ZwilCore/Engine/ShownText.h"

namespace zwil {

QString qsShown(std::string_view path) { return qs(shownText(path)); }

}  // namespace zwil
