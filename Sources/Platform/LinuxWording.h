#pragma once
// The one table of texts that send the user to a macOS facility, each with the words a Linux
// user needs instead (the fewest words changed). Code uses the Linux text through the named
// entries; the interface can map a text it receives with forLinux. Constant; thread-safe.

#include <span>
#include <string_view>

namespace platform::LinuxWording {

struct Replacement {
  std::string_view macText;
  std::string_view linuxText;
};

// Photo library access: only part of the library may be used.
inline constexpr Replacement kPhotosLimited{
    "ZwilBrumo only has access to some of your photos. Allow Full Access in System Settings "
    "\u2192 Privacy & Security \u2192 Photos \u2192 ZwilBrumo.",
    "ZwilBrumo only has access to some of your photos. Allow Full Access in ZwilBrumo's Photos "
    "access dialog."};

// Photo library access: none.
inline constexpr Replacement kPhotosDenied{
    "ZwilBrumo needs access to Photos: System Settings \u2192 Privacy & Security \u2192 Photos "
    "\u2192 turn on ZwilBrumo.",
    "ZwilBrumo needs access to your photo library: ZwilBrumo's Photos access dialog \u2192 Allow "
    "Full Access."};

// Every replacement, in the order above.
std::span<const Replacement> all();

// The Linux text for a text of the table; any other text as it is.
std::string_view forLinux(std::string_view text);

}  // namespace platform::LinuxWording
