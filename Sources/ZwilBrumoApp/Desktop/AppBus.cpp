#include "ZwilBrumoApp/Desktop/AppBus.h"

#include <string_view>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>

#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil::AppBus {

namespace {

QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// The tool's "command" signal and a second start's "activate" share the bridge's object path.
const QString kPath = text(AppBridge::signalPath);
const QString kMember = text(AppBridge::signalMember);
const QString kActivate = QStringLiteral("activate");

QString name() { return text(ZwilInfo::appID); }

}  // namespace

Claim claimName() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return Claim::noBus;
  const auto reply = bus.interface()->registerService(name(), QDBusConnectionInterface::DontQueueService,
                                                      QDBusConnectionInterface::DontAllowReplacement);
  if (!reply.isValid()) return Claim::noBus;
  return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::owned : Claim::taken;
}

void activate(const QString& token) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kPath, name(), kActivate);
  signal << token;
  bus.send(signal);
  bus.interface()->call(QStringLiteral("GetId"));  // waits until the signal has left
}

bool connected() { return QDBusConnection::sessionBus().isConnected(); }

bool listenForActivation(QObject* receiver, const char* slot) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  return bus.connect(QString(), kPath, name(), kActivate, receiver, slot);
}

bool listen(QObject* receiver, const char* slot) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  return bus.connect(QString(), kPath, name(), kMember, receiver, slot);
}

}  // namespace zwil::AppBus
