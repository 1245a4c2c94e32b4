#include "OstraUI/VelmEnvironment.h"

#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QDBusConnection>

#include "OstraCore/VelmBrand.h"
#include "OstraUI/VelmAppPalette.h"
#include "OstraUI/VelmPortalSettings.h"
#include "OstraUI/VelmStyle.h"

namespace ostra {

VelmEnvironment& VelmEnvironment::instance() {
  // Owned by the application object, so it goes with it.
  static VelmEnvironment* environment = new VelmEnvironment();
  return *environment;
}

VelmEnvironment::VelmEnvironment() : QObject(qApp) {
  velmStyleControls();
  applyPalette();
}

void VelmEnvironment::setSystemAppearance(const VelmSystemAppearance& appearance) {
  if (appearance == system_) return;
  system_ = appearance;
  applyPalette();
  emit changed();
}

void VelmEnvironment::forceAppearance(const VelmForcedAppearance& appearance) {
  if (forced_ == appearance) return;
  forced_ = appearance;
  applyPalette();
  emit changed();
}

bool VelmEnvironment::dark() const { return forced_ ? forced_->dark : system_.dark; }

bool VelmEnvironment::contrastIncreased() const {
  // A forced light or dark scheme replaces the desktop's scheme only: the desktop's raised
  // contrast is an accessibility need and stays in force.
  return system_.highContrast || (forced_ && forced_->highContrast);
}

bool VelmEnvironment::reduceMotion() const {
  const char* forced = std::getenv("OSTRA_REDUCE_MOTION");
  return system_.reduceMotion || (forced && std::strcmp(forced, "1") == 0);
}

void VelmEnvironment::setReduceTransparency(bool on) {
  if (on == reduceTransparency_) return;
  reduceTransparency_ = on;
  // Surfaces repaint through the palette change every kit widget listens to.
  QApplication::setPalette(QApplication::palette());
  emit changed();
}

void VelmEnvironment::followDesktop() {
  if (portal_) return;
  portal_ = new VelmPortalSettings(QDBusConnection::sessionBus(), this);
  connect(portal_, &VelmPortalSettings::appearanceChanged, this,
          &VelmEnvironment::setSystemAppearance);
  setSystemAppearance(portal_->appearance());
}

void VelmEnvironment::applyPalette() {
  QApplication::setPalette(velmApplicationPalette(dark(), contrastIncreased(), VelmBrands::velmora()));
}

}  // namespace ostra
