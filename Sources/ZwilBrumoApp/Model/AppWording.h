#pragma once
// The desktop application's texts that replace a macOS facility's name (the table is
// platform::LinuxWording), in the interface language, and the entries of that table the views
// show, named here so that the views need not see the platform layer. Thread-safe.

#include <string>
#include <vector>

#include "OstraCore/OstraL.h"

namespace platform::LinuxWording {
struct InterfaceReplacement;
}  // namespace platform::LinuxWording

namespace zwil {

// The Linux pair in the interface language, with `args` filled in.
std::string wording(const platform::LinuxWording::InterfaceReplacement& replacement,
                    const std::vector<ostra::OstraArg>& args = {});

namespace ViewWording {
extern const platform::LinuxWording::InterfaceReplacement& kAppPrivacySummary;
extern const platform::LinuxWording::InterfaceReplacement& kWindowChooseSomething;
extern const platform::LinuxWording::InterfaceReplacement& kWindowDeleteExtrasHelp;
extern const platform::LinuxWording::InterfaceReplacement& kWindowFolderUnlisted;
extern const platform::LinuxWording::InterfaceReplacement& kWindowOpenPrivacySettings;
extern const platform::LinuxWording::InterfaceReplacement& kWindowPermissionNote;
extern const platform::LinuxWording::InterfaceReplacement& kWindowPhotoAccessButton;
extern const platform::LinuxWording::InterfaceReplacement& kWindowPhotoLibrary;
extern const platform::LinuxWording::InterfaceReplacement& kWindowPhotosCardDescription;
extern const platform::LinuxWording::InterfaceReplacement& kWindowShowInFinder;
}  // namespace ViewWording

}  // namespace zwil
