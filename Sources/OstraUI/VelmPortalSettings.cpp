/*
 * Reads the desktop's appearance settings over D-Bus with one blocking call, then keeps them
 * current from the change signal. Both paths strip the variants off a value and pass it to take,
 * which writes appearance_ only once the value has a usable type. The first read emits nothing, so
 * the owner has to fetch appearance() after construction.
 */
#include "OstraUI/VelmPortalSettings.h"

#include <optional>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QVariantMap>

namespace ostra {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
constexpr int kReadTimeoutMs = 2000;

// Values may come wrapped in one or more variants.
QVariant unwrap(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}

std::optional<quint32> asUnsigned(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong: {
      bool ok = false;
      const qulonglong n = value.toULongLong(&ok);
      // Without the range test the cast would cut off the high bits: 4294967297 would come out as
      // 1, which take reads as dark or as higher contrast.
      if (!ok || n > 0xFFFFFFFFULL) return std::nullopt;
      return static_cast<quint32>(n);
    }
    default: return std::nullopt;
  }
}

}  // namespace

VelmPortalSettings::VelmPortalSettings(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  // Subscribing before the read leaves no gap between the two in which a change could be missed.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
               SLOT(onSettingChanged(QString, QString, QDBusVariant)));

  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("ReadAll"));
  call << QStringList{kAppearance, kGnomeInterface};
  const QDBusMessage reply = bus_.call(call, QDBus::Block, kReadTimeoutMs);
  // A timeout or an absent service arrives as an error message and ends here with the fallbacks
  // kept; the subscription above stays, so later signals still apply.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  const QVariant first = reply.arguments().constFirst();
  // QtDBus hands over a nested map undecoded, as a QDBusArgument; a first argument of another kind
  // is dropped before found_ is set.
  if (first.metaType() != QMetaType::fromType<QDBusArgument>()) return;
  QMap<QString, QVariantMap> groups;
  first.value<QDBusArgument>() >> groups;
  found_ = true;
  for (auto group = groups.cbegin(); group != groups.cend(); ++group)
    for (auto entry = group->cbegin(); entry != group->cend(); ++entry)
      take(group.key(), entry.key(), unwrap(entry.value()));
}

void VelmPortalSettings::onSettingChanged(const QString& group, const QString& key,
                                          const QDBusVariant& value) {
  // take changes appearance_ in place, so the old state is copied first. A color-scheme going from
  // 0 to 2 leaves dark false and emits nothing.
  const VelmSystemAppearance before = appearance_;
  if (!take(group, key, unwrap(value.variant()))) return;
  if (appearance_ != before) emit appearanceChanged(appearance_);
}

bool VelmPortalSettings::take(const QString& group, const QString& key, const QVariant& value) {
  if (group == kAppearance && key == QLatin1String("color-scheme")) {
    // 0 no preference, 1 prefer dark, 2 prefer light.
    const std::optional<quint32> n = asUnsigned(value);
    if (!n) return false;
    appearance_.dark = *n == 1;
    return true;
  }
  if (group == kAppearance && key == QLatin1String("contrast")) {
    // 0 no preference, 1 higher contrast.
    const std::optional<quint32> n = asUnsigned(value);
    if (!n) return false;
    appearance_.highContrast = *n == 1;
    return true;
  }
  if (group == kGnomeInterface && key == QLatin1String("enable-animations")) {
    if (value.metaType().id() != QMetaType::Bool) return false;
    // The setting has the opposite sense: animations switched off means reduced motion on.
    appearance_.reduceMotion = !value.toBool();
    return true;
  }
  return false;
}

}  // namespace ostra
