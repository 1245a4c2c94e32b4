// A small stand-in for the XDG desktop portal's Settings interface on the session bus, for the
// settings reader's tests: org.freedesktop.portal.Desktop at /org/freedesktop/portal/desktop
// with ReadAll, Read and SettingChanged; its values are set through a control object at
// /control (Set, Clear), which also emits SettingChanged like a desktop would.

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QVariantMap>

using Groups = QMap<QString, QVariantMap>;

class Settings : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  Groups values;

 public slots:
  Groups ReadAll(const QStringList& groups) {
    Groups result;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      if (groups.isEmpty() || groups.contains(it.key())) result.insert(it.key(), it.value());
    return result;
  }

  QDBusVariant Read(const QString& group, const QString& key) {
    return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(group).value(key))));
  }

 signals:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

class Control : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.ostra.test.PortalControl")

 public:
  explicit Control(Settings* settings) : settings_(settings) {}

 public slots:
  void Set(const QString& group, const QString& key, const QDBusVariant& value) {
    settings_->values[group].insert(key, value.variant());
    emit settings_->SettingChanged(group, key, value);
  }

  void Clear() { settings_->values.clear(); }

 private:
  Settings* settings_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Groups>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  Settings settings;
  Control control(&settings);
  const auto exports = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals;
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings, exports) ||
      !bus.registerObject(QStringLiteral("/control"), &control, exports) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "portal service: cannot register on the session bus\n");
    return 1;
  }
  return QCoreApplication::exec();
}

#include "PortalService.moc"
