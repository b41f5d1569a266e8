/*
 * Stands in for the desktop notification service on its own named session-bus connection, so the
 * program's calls really cross the bus. Register connects, exports every slot and signal at the
 * service path, then claims the service name. Notify and CloseNotification log each request into
 * the public lists the tests read, and Unregister undoes the three steps in reverse.
 */
#include "FakeNotificationService.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

bool FakeNotificationService::Register()
{
    // A named connection is separate from the program's default session connection; the && chain
    // stops at the first failure, and the name is claimed last so a client only finds it once the
    // object is exported.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    return bus.isConnected() &&
           bus.registerObject(kPath, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
           bus.registerService(kService);
}

void FakeNotificationService::Unregister()
{
    QDBusConnection bus(connectionName_);
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(connectionName_);
}

uint FakeNotificationService::Notify(const QString& app, uint replaces, const QString&,
                                     const QString& summary, const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int timeout)
{
    calls.append({app, replaces, summary, body, actions, hints, timeout});
    // A replacing call keeps its id; a new one takes nextId and then bumps it, so the first new
    // notification gets 41 and the next 42, as the tests expect.
    return replaces != 0 ? replaces : nextId++;
}

void FakeNotificationService::CloseNotification(uint id)
{
    closed.append(id);
    // Reason 3 is, in the Desktop Notifications specification, a notification closed by a
    // CloseNotification call.
    emit NotificationClosed(id, 3);
}

QStringList FakeNotificationService::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}
