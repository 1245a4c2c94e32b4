/*
 * Claims the application's name on the session bus and carries signals between its processes. The
 * first start claims the name and listens; a later one finds it taken and sends its token through
 * activate to the listener. Both signals share one path and interface and differ only in member
 * name.
 */
#include "ZwilBrumoApp/Desktop/AppBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>

#include "ZwilBrumoApp/Model/QtText.h"
#include "ZwilCore/Actions/Bridge/AppBridge.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil::AppBus {

namespace {

// The tool's "command" signal and a second start's "activate" share the bridge's object path.
const QString kPath = qs(AppBridge::signalPath);
const QString kMember = qs(AppBridge::signalMember);
const QString kActivate = QStringLiteral("activate");

// Serves both as the bus name and as the interface of the signals.
QString name() { return qs(ZwilInfo::appID); }

}  // namespace

Claim claimName() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return Claim::noBus;
  const auto reply = bus.interface()->registerService(name(), QDBusConnectionInterface::DontQueueService,
                                                      QDBusConnectionInterface::DontAllowReplacement);
  // A failed call counts as no bus, not as taken, so runApplication goes on to open a window.
  if (!reply.isValid()) return Claim::noBus;
  return reply.value() == QDBusConnectionInterface::ServiceRegistered ? Claim::owned : Claim::taken;
}

void releaseName() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && bus.interface()) bus.interface()->unregisterService(name());
}

void activate(const QString& token) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kPath, name(), kActivate);
  signal << token;
  // send only queues the signal, and runApplication returns right after activate, so the blocking
  // call below is needed to get it out first.
  bus.send(signal);
  bus.interface()->call(QStringLiteral("GetId"));  // waits until the signal has left
}

bool connected() { return QDBusConnection::sessionBus().isConnected(); }

bool listenForActivation(QObject* receiver, const char* slot) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  // The empty service name accepts any sender; a second start does not own the application's name,
  // so filtering by it would miss the signal.
  return bus.connect(QString(), kPath, name(), kActivate, receiver, slot);
}

bool listen(QObject* receiver, const char* slot) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  return bus.connect(QString(), kPath, name(), kMember, receiver, slot);
}

}  // namespace zwil::AppBus
