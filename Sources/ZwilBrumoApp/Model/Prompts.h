#pragma once
// The questions the model puts to the user and the sounds it makes, as plain functions: the
// application fills them with real dialogs (DialogPrompts), tests answer them. A missing function
// answers "no", chooses nothing and stays silent, so a model without a person never changes files
// on a guess.

#include <functional>
#include <string>
#include <vector>

#include "ZwilCore/Engine/Photos/PhotoQuestions.h"

namespace zwil {

// A modal question with two buttons; the first is the default.
struct Confirmation {
  std::string message;
  std::string informative;
  std::string confirmButton;
  std::string cancelButton;

  bool operator==(const Confirmation&) const = default;
};

struct Prompts {
  // True when the user chose the first button.
  std::function<bool(const Confirmation&)> confirm;
  // The folders the user picked in a folder chooser showing `message`, in the chooser's order;
  // empty when cancelled.
  std::function<std::vector<std::string>(const std::string& message)> chooseFolders;
  // The system's alert sound.
  std::function<void()> beep;
  // The photo library's two questions, asked from the worker thread of a photo action.
  PhotoLibrary::PhotoQuestions photos;
};

}  // namespace zwil
