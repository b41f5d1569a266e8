#include "notify/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr uchar kCritical = 2;
const QString kAcknowledgeKey = QStringLiteral("acknowledge");
const QString kShowKey = QStringLiteral("default");
} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus)
{
    if (!bus_.isConnected())
        return;
    // Only the service's owner is heard: QtDBus matches the well-known name's
    // owner, so another client on the bus cannot acknowledge for the user.
    // QDBusConnection::connect takes its slot by name; there is no other form.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
}

void DesktopNotifier::SetActionLabels(const QString& acknowledge, const QString& show)
{
    acknowledge_ = acknowledge;
    show_ = show;
}

void DesktopNotifier::Notify(const QString& summary, const QString& body)
{
    if (!bus_.isConnected()) {
        failed_ = true;
        return;
    }
    if (pending_ > 0) {
        queued_ = true;
        queuedSummary_ = summary;
        queuedBody_ = body;
        return;
    }
    Send(summary, body);
}

void DesktopNotifier::Send(const QString& summary, const QString& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kCritical));
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    hints.insert(QStringLiteral("resident"), true);
    call << QStringLiteral("PC Nimbolo") << id_ << QStringLiteral("dialog-warning") << summary << body
         << QStringList{kAcknowledgeKey, acknowledge_, kShowKey, show_} << hints << 0;
    withdrawPending_ = false;
    ++pending_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        --pending_;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            failed_ = true;
        } else {
            failed_ = false;
            id_ = reply.value();
            if (withdrawPending_ && pending_ == 0) {
                withdrawPending_ = false;
                queued_ = false;
                Close(id_);
            }
        }
        if (queued_ && pending_ == 0) {
            queued_ = false;
            Send(queuedSummary_, queuedBody_);
        }
        emit Answered();
    });
}

void DesktopNotifier::Withdraw()
{
    queued_ = false;
    if (pending_ > 0)
        withdrawPending_ = true;
    if (id_ != 0)
        Close(id_);
}

void DesktopNotifier::Close(uint id)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    bus_.asyncCall(call);
    if (id == id_)
        id_ = 0;
}

void DesktopNotifier::ActionInvoked(uint id, const QString& key)
{
    if (id == 0 || id != id_)
        return; // another program's notification
    if (key == kAcknowledgeKey) {
        if (OnAcknowledge)
            OnAcknowledge();
    } else if (key == kShowKey) {
        if (OnShow)
            OnShow();
    }
}

void DesktopNotifier::NotificationClosed(uint id, uint)
{
    // Closed by the user or the service: the next ring opens a new one.
    if (id != 0 && id == id_)
        id_ = 0;
}
