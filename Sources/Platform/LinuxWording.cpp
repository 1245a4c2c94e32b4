/*
 * Gathers the header's named entries into two constant arrays, which all() and interfaceAll()
 * expose as spans valid for the whole run. forLinux searches the first array only.
 */
#include "Platform/LinuxWording.h"

#include <array>

namespace platform::LinuxWording {

namespace {
// A new Replacement must be added here too, or forLinux will not find it.
constexpr std::array kAll{kPhotosLimited,         kPhotosDenied,           kFindPhotosTitle,
                          kFindPhotosDescription, kAlbumPhotosDescription, kDeletePhotosDescription,
                          kFindPhotosClosing,     kAlbumPhotosTail,        kDeletePhotosTail,
                          kDeletePhotosDeclined,  kPhotosNeedApp,          kAgentsMyMac,
                          kAgentsPhotos,          kSkippedUnreadable};
// kWindowPhotosRestricted shares its macText with kWindowPhotosDenied, so a first-match search by
// that text meets the denied entry.
constexpr std::array kInterfaceAll{kWindowMovedToast,     kWindowPhotoScanning, kWindowPhotosCollected,
                                   kWindowPhotosDeleted,  kWindowPhotosDenied,  kWindowPhotosLimited,
                                   kWindowPhotoLibrary,   kWindowPhotosCardDescription,
                                   kWindowDeleteExtrasHelp, kWindowPhotoAccessButton,
                                   kWindowFolderUnlisted, kWindowPermissionNote,
                                   kWindowChooseSomething, kSettingsAIIntro,
                                   kSettingsLocationTitle, kSettingsLocationDetail,
                                   kSettingsShowLogs,     kProblemReportTip,
                                   kAppPrivacySummary,     kWindowShowInFinder,
                                   kWindowOpenPrivacySettings, kWindowPhotosRestricted};
}

std::span<const Replacement> all() { return kAll; }

std::span<const InterfaceReplacement> interfaceAll() { return kInterfaceAll; }

// Matches whole texts only: a sentence that merely contains an entry comes back unchanged, as a
// view of the caller's own characters, which must outlive the result.
std::string_view forLinux(std::string_view text) {
  for (const Replacement& r : kAll)
    if (r.macText == text) return r.linuxText;
  return text;
}

}  // namespace platform::LinuxWording
