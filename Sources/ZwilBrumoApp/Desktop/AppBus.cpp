#include "ZwilBrumoApp/Desktop/AppBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>

#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil::AppBus {

namespace {

const QString kPath = QStringLiteral("/app/velmora/zwilbrumo");
const QString kMember = QStringLiteral("command");
const QString kActivate = QStringLiteral("activate");

QString name() {
  return QString::fromUtf8(ZwilInfo::appID.data(), static_cast<qsizetype>(ZwilInfo::appID.size()));
}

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
