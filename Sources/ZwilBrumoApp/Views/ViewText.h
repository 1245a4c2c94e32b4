#pragma once
// The window's texts as Qt strings: a pair in the interface language, or the Linux pair of a
// text that names a macOS facility (one table, named through AppWording). Thread-safe.

#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/AppWording.h"
#include "ZwilBrumoApp/Model/QtText.h"

namespace zwil {

template <class... A>
QString textL(std::string_view english, std::string_view vietnamese, A&&... args) {
  return qs(ostra::ostraL(english, vietnamese, std::forward<A>(args)...));
}

inline QString textW(const platform::LinuxWording::InterfaceReplacement& replacement,
                     const std::vector<ostra::OstraArg>& args = {}) {
  return qs(wording(replacement, args));
}

}  // namespace zwil
