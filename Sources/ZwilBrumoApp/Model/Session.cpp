/*
 * Keeps the list of chosen folders and passes the two scan options through to AppOptions. At
 * start, restore() adopts the options and has the folders checked away from the GUI thread;
 * arrived() ends that step whether the check succeeds, fails or cannot start. An edit by the user
 * builds a new list, marks it as chosen so that a late arrival cannot replace it, announces it and
 * saves it.
 */
#include "ZwilBrumoApp/Model/Session.h"

#include <algorithm>
#include <filesystem>

#include "OstraCore/OstraL.h"
#include "ZwilBrumoApp/Model/Prompts.h"

namespace zwil {

using ostra::ostraL;

namespace {

void save(const std::vector<std::string>& folders) {
  AppOptions::setSavedFolders(AppOptions::joinFolders(folders));
}

}  // namespace

std::vector<std::string> Session::existing(const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const std::string& path : paths) {
    std::error_code ec;
    // With an error code the call does not throw; a path that cannot be examined yields false and
    // is dropped.
    if (std::filesystem::exists(path, ec)) kept.push_back(path);
  }
  return kept;
}

Session::Session(const Prompts& prompts, QObject* parent, Existing check)
    : QObject(parent), prompts_(prompts), check_(std::move(check)) {}

AppOptions::Values Session::options() const {
  return optionsRead_ ? AppOptions::values() : AppOptions::Values{};
}

bool Session::similar() const { return options().similar; }

void Session::setSimilar(bool value) {
  AppOptions::setSimilar(value);
  optionsRead_ = true;
  emit similarChanged();
}

double Session::minSizeMB() const { return options().minSizeMB; }

void Session::setMinSizeMB(double value) {
  AppOptions::setMinSizeMB(value);
  optionsRead_ = true;
  emit minSizeMBChanged();
}

std::string Session::savedFolders() const { return options().savedFolders; }

void Session::restore(AppOptions::FileRead options, std::vector<std::string> roots) {
  // Split before adopt() below, which moves the options away.
  std::vector<std::string> saved =
      AppOptions::splitFolders(AppOptions::valuesOf(options).savedFolders);
  AppOptions::adopt(std::move(options));
  optionsRead_ = true;
  emit similarChanged();
  emit minSizeMBChanged();
  const bool started = reads_.start(
      [check = check_, saved = std::move(saved), roots = std::move(roots)] {
        std::vector<std::string> kept = check(saved);
        // The roots are checked only when no saved folder is left: of saved A and B with B gone, A
        // alone is restored.
        return kept.empty() ? check(roots) : kept;
      },
      [this](std::optional<std::vector<std::string>> folders) {
        arrived(folders ? std::move(*folders) : std::vector<std::string>{});
      });
  // No thread to be had: the session starts with no folder rather than wait here.
  if (!started) arrived({});
}

void Session::arrived(std::vector<std::string> folders) {
  // An empty arrival leaves the list alone and emits no foldersChanged, yet the session still
  // counts as restored. The list is not saved here.
  if (!chosen_ && !folders.empty()) setList(std::move(folders));
  restored_ = true;
  emit restoredChanged();
}

void Session::setList(std::vector<std::string> folders) {
  folders_ = std::move(folders);
  emit foldersChanged();
}

void Session::addFolder() {
  if (!prompts_.chooseFolders) return;
  const std::vector<std::string> chosen = prompts_.chooseFolders(
      ostraL("Choose folders to check for duplicates. Nothing is changed until you confirm.",
             "Chọn thư mục để tìm file trùng. Không có gì bị thay đổi cho tới khi bạn xác nhận."));
  if (!chosen.empty()) setFolders(chosen);
}

void Session::setFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> list = folders_;
  // Searching the growing list also drops repeats within the input: A chosen, then B, A, B added,
  // gives A, B.
  for (const std::string& folder : folders)
    if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
  chosen_ = true;
  setList(std::move(list));
  save(folders_);
  optionsRead_ = true;
}

void Session::removeFolder(const std::string& folder) {
  // Erasing from a copy lets the argument be a reference into folders_ itself, which stays
  // unchanged during the comparison.
  std::vector<std::string> list = folders_;
  std::erase(list, folder);
  chosen_ = true;
  setList(std::move(list));
  save(folders_);
  optionsRead_ = true;
}

void Session::toggleFolder(const std::string& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) removeFolder(folder);
  else setFolders({folder});
}

}  // namespace zwil
