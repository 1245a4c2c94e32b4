/*
 * Turns an entry of the platform layer's wording table into display text, and gives the views
 * references to the entries they show. A view passes one of these references to `wording`, which
 * takes the entry's Linux texts and leaves the choice of language and the filling in of arguments
 * to `ostraL`.
 */
#include "ZwilBrumoApp/Model/AppWording.h"

#include "Platform/LinuxWording.h"

namespace zwil {

std::string wording(const platform::LinuxWording::InterfaceReplacement& replacement,
                    const std::vector<ostra::OstraArg>& args) {
  // English goes first and Vietnamese second, the order `ostraL` takes; swapped, each language's
  // users would read the other's text.
  return ostra::ostraL(replacement.linuxText.english, replacement.linuxText.vietnamese, args);
}

namespace ViewWording {
// An entry needs both its `extern` line in the header and its definition here; a view using one
// that is only declared fails to link.
const platform::LinuxWording::InterfaceReplacement& kAppPrivacySummary =
    platform::LinuxWording::kAppPrivacySummary;
const platform::LinuxWording::InterfaceReplacement& kWindowChooseSomething =
    platform::LinuxWording::kWindowChooseSomething;
const platform::LinuxWording::InterfaceReplacement& kWindowDeleteExtrasHelp =
    platform::LinuxWording::kWindowDeleteExtrasHelp;
const platform::LinuxWording::InterfaceReplacement& kWindowFolderUnlisted =
    platform::LinuxWording::kWindowFolderUnlisted;
const platform::LinuxWording::InterfaceReplacement& kWindowOpenPrivacySettings =
    platform::LinuxWording::kWindowOpenPrivacySettings;
const platform::LinuxWording::InterfaceReplacement& kWindowPermissionNote =
    platform::LinuxWording::kWindowPermissionNote;
const platform::LinuxWording::InterfaceReplacement& kWindowPhotoAccessButton =
    platform::LinuxWording::kWindowPhotoAccessButton;
const platform::LinuxWording::InterfaceReplacement& kWindowPhotoLibrary =
    platform::LinuxWording::kWindowPhotoLibrary;
const platform::LinuxWording::InterfaceReplacement& kWindowPhotosCardDescription =
    platform::LinuxWording::kWindowPhotosCardDescription;
// The name keeps the macOS term, but `wording` reads only `linuxText` from it.
const platform::LinuxWording::InterfaceReplacement& kWindowShowInFinder =
    platform::LinuxWording::kWindowShowInFinder;
}  // namespace ViewWording

}  // namespace zwil
