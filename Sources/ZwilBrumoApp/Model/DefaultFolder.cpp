#include "ZwilBrumoApp/Model/DefaultFolder.h"

#include "ZwilBrumoApp/Model/PhotoController.h"
#include "ZwilBrumoApp/Model/QuickFolders.h"
#include "ZwilBrumoApp/Model/Session.h"

namespace zwil {

DefaultFolder::DefaultFolder(Session& session, QuickFolders& quick, const PhotoController& photos,
                             QObject* parent)
    : QObject(parent), session_(session), quick_(quick), photos_(photos) {
  // Any change of the choice before the decision is the user's (or the latest scan's folders).
  connect(&session_, &Session::foldersChanged, this, [this] { due_ = false; });
  connect(&photos_, &PhotoController::includePhotosChanged, this, [this] { due_ = false; });
  connect(&quick_, &QuickFolders::changed, this, &DefaultFolder::decide);
  connect(&session_, &Session::restoredChanged, this, &DefaultFolder::decide);
}

bool DefaultFolder::nothingChosen() const {
  return session_.folders().empty() && !photos_.includePhotos();
}

void DefaultFolder::offer() {
  due_ = true;
  quick_.refresh();
}

void DefaultFolder::decide() {
  // On what was read of the folders since the offer, and only once the folders restored at start
  // have had their say.
  if (!due_ || quick_.reading() || !session_.restored()) return;
  due_ = false;
  const auto& facts = quick_.facts();
  if (nothingChosen() && !facts.empty() && facts.front().isFolder)
    session_.setFolders({facts.front().folder});
}

}  // namespace zwil
