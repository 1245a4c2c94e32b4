/*
 * Runs the upward walk as a detached read and emits `found` once it answers, falling back to the
 * folder as named.
 */
#include "ZwilBrumoApp/Model/FolderReveal.h"

#include <optional>
#include <utility>

#include "ZwilBrumoApp/Model/FolderFacts.h"

namespace zwil {

FolderReveal::FolderReveal(QObject* parent) : QObject(parent) {}

void FolderReveal::find(std::string folder) {
  if (finding_) return;
  finding_ = true;
  const bool started = reads_.start([folder] { return FolderFacts::nearestFolder(folder); },
                                    [this, folder](std::optional<std::string> nearest) {
                                      // Cleared before the signal, so a slot that calls `find`
                                      // again from `found` is not dropped.
                                      finding_ = false;
                                      // A walk that failed shows the folder as named.
                                      emit found(nearest ? *nearest : folder);
                                    });
  // No callback will come to clear the flag here.
  if (!started) {
    finding_ = false;
    emit found(folder);
  }
}

}  // namespace zwil
