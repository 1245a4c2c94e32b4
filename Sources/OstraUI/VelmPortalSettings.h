#pragma once
// Reads the desktop's colour scheme, contrast and animation setting from the XDG desktop
// portal's Settings interface (org.freedesktop.appearance "color-scheme" and "contrast",
// GNOME's org.gnome.desktop.interface "enable-animations" where the portal passes it) and
// follows its SettingChanged signal. A missing portal, a missing key or a value of the wrong
// type keeps the fallback for that key: light, normal contrast, motion on.
// Main thread; lives on the thread of the bus connection's object.

#include <QDBusConnection>
#include <QObject>

#include "OstraUI/VelmEnvironment.h"

class QDBusVariant;

namespace ostra {

class VelmPortalSettings : public QObject {
  Q_OBJECT

 public:
  // Reads the settings at once (blocking for at most two seconds) and subscribes to changes.
  explicit VelmPortalSettings(QDBusConnection bus, QObject* parent = nullptr);

  const VelmSystemAppearance& appearance() const { return appearance_; }
  // Whether the first read reached a portal.
  bool portalFound() const { return found_; }

 signals:
  void appearanceChanged(const ostra::VelmSystemAppearance& appearance);

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  // Applies one setting; false when the key is not one of ours or the value is unusable.
  bool take(const QString& group, const QString& key, const QVariant& value);

  QDBusConnection bus_;
  VelmSystemAppearance appearance_;
  bool found_ = false;
};

}  // namespace ostra
