#include "ZwilBrumoApp/Model/AppWording.h"

namespace zwil {

std::string wording(const platform::LinuxWording::InterfaceReplacement& replacement,
                    const std::vector<ostra::OstraArg>& args) {
  return ostra::ostraL(replacement.linuxText.english, replacement.linuxText.vietnamese, args);
}

}  // namespace zwil
