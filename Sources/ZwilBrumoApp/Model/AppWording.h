#pragma once
// The desktop application's texts that replace a macOS facility's name (the table is
// platform::LinuxWording), in the interface language. Thread-safe.

#include <string>
#include <vector>

#include "OstraCore/OstraL.h"
#include "Platform/LinuxWording.h"

namespace zwil {

// The Linux pair in the interface language, with `args` filled in.
std::string wording(const platform::LinuxWording::InterfaceReplacement& replacement,
                    const std::vector<ostra::OstraArg>& args = {});

}  // namespace zwil
