#pragma once
// The user's answer to "may ZwilBrumo use the photo library": one word in
// $XDG_CONFIG_HOME/app.velmora.zwilbrumo/photos-access, written only by the desktop application.
// It is the application's own courtesy, not a security boundary. Thread-safe: every call reads or
// writes the file afresh.

#include <string>
#include <string_view>

namespace platform {

enum class PhotoAccess { notDetermined, restricted, denied, authorized, limited };

// The file's place.
std::string photoGrantFile();

// The word's meaning: "authorized", "limited", "denied", "restricted" (surrounding white space
// ignored); anything else is denied.
PhotoAccess photoAccessFromWord(std::string_view text);
std::string_view wordOf(PhotoAccess access);

// The stored answer: notDetermined when there is no file; denied when it cannot be read or holds
// an unknown word.
PhotoAccess readPhotoGrant();

// Stores `access` (not notDetermined) atomically with mode 0600, creating the folder 0700.
// Throws std::system_error (or std::logic_error for notDetermined).
void writePhotoGrant(PhotoAccess access);

}  // namespace platform
