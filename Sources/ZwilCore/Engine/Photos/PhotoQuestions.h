#pragma once
// The two questions about the photo library that need a person, given to the calls that ask. Only
// the desktop application can answer; elsewhere both stay empty.

#include <functional>
#include <string>
#include <vector>

namespace platform {
enum class PhotoAccess;  // Platform/PhotoGrant.h: the answer's values
}  // namespace platform

namespace zwil::PhotoLibrary {

// Asks the user whether ZwilBrumo may use the photo library ("Allow Full Access" /
// "Don't Allow") and returns the answer; the answer is then recorded in the grant file.
using AccessPrompt = std::function<platform::PhotoAccess()>;
// Shows the photos about to go to the Trash (by path) and returns true when the user confirms.
using DeletionConfirmation = std::function<bool(const std::vector<std::string>& paths)>;

struct PhotoQuestions {
  AccessPrompt access;
  DeletionConfirmation deletion;
};

}  // namespace zwil::PhotoLibrary
