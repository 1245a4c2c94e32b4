/*
 * Stands between the interface and an optional update controller. The controller is created only
 * for a qualifying bundle, and without one the calls do nothing or answer false. Its readiness is
 * copied into canCheck_ by mirror(), which runs from the event loop, so canCheckForUpdates() is
 * false until the loop has run.
 */
#include "OstraUI/UpdaterModel.h"

#include <QMetaType>

namespace ostra {

namespace {

// The type must be a string: a number or a URL value is refused even though it could be converted
// to text.
bool nonEmptyText(const QVariantMap& information, const char* key) {
  const auto found = information.find(QString::fromLatin1(key));
  return found != information.end() && found->typeId() == QMetaType::QString &&
         !found->toString().isEmpty();
}

}  // namespace

UpdaterModel::UpdaterModel(QObject* parent) : QObject(parent) {}

UpdaterModel::UpdaterModel(const Bundle& bundle, const ControllerFactory& makeController,
                           QObject* parent)
    : QObject(parent) {
  if (!qualifies(bundle) || !makeController) return;
  controller_ = makeController();
  if (!controller_) return;
  // Values reach the model only through its own event loop; once the model is gone, queued
  // values are dropped with it.
  connect(controller_.get(), &UpdateController::canCheckForUpdatesChanged, this,
          &UpdaterModel::mirror, Qt::QueuedConnection);
  const bool initial = controller_->canCheckForUpdates();
  // Posted rather than set directly, so observers connected right after construction still get the
  // signal when the first value is true.
  QMetaObject::invokeMethod(this, [this, initial] { mirror(initial); }, Qt::QueuedConnection);
}

UpdaterModel::~UpdaterModel() = default;

bool UpdaterModel::qualifies(const Bundle& bundle) {
  // Trailing slashes are ignored: "/opt/Name.app//" qualifies like "/opt/Name.app", while
  // "/opt/.app" has no name and does not.
  QString location = bundle.location;
  while (location.size() > 1 && location.endsWith(QLatin1Char('/'))) location.chop(1);
  // Case-sensitive: "Name.APP" is no application bundle.
  if (!location.endsWith(QStringLiteral(".app")) || location.endsWith(QStringLiteral("/.app")))
    return false;
  return nonEmptyText(bundle.information, kFeedKey) &&
         nonEmptyText(bundle.information, kPublicKeyKey);
}

bool UpdaterModel::automaticallyChecks() const {
  return controller_ ? controller_->automaticallyChecks() : false;
}

void UpdaterModel::setAutomaticallyChecks(bool on) {
  if (controller_) controller_->setAutomaticallyChecks(on);
  // Sent without a controller too, so a switch that was just turned on can read the setting again
  // and return to off.
  emit changed();
}

void UpdaterModel::checkForUpdates() {
  if (controller_) controller_->checkForUpdates();
}

void UpdaterModel::mirror(bool canCheck) {
  // A repeated value is dropped, and the new one is stored before the signals, so slots read the
  // current state.
  if (canCheck == canCheck_) return;
  canCheck_ = canCheck;
  emit canCheckForUpdatesChanged(canCheck_);
  emit changed();
}

}  // namespace ostra
