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
// A service that does not answer in this time is taken as gone.
constexpr int kCallTimeoutMs = 3000;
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
    const QDBusPendingCall pending = bus_.asyncCall(call, kCallTimeoutMs);
    calls_.append(pending);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        calls_.removeIf([](const QDBusPendingCall& c) { return c.isFinished(); });
        --pending_;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            failed_ = true;
        } else {
            failed_ = false;
            id_ = reply.value();
            shown_.insert(id_);
            // Withdrawn while the call was out: close it now. A ring that came
            // after the withdrawal (queued) is the newest alarm and is sent
            // below as a notification of its own.
            if (withdrawPending_ && pending_ == 0) {
                withdrawPending_ = false;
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
    bus_.asyncCall(call, kCallTimeoutMs);
    shown_.remove(id);
    if (id == id_)
        id_ = 0;
}

void DesktopNotifier::CloseAll()
{
    if (!bus_.isConnected())
        return;
    QSet<uint> ids = shown_;
    // A Notify still out gets its id first; the service answers it on its
    // own, so waiting here never needs this program's event loop.
    for (QDBusPendingCall& pending : calls_) {
        pending.waitForFinished();
        const QDBusPendingReply<uint> reply = pending;
        if (reply.isValid() && !reply.isError())
            ids.insert(reply.value());
    }
    calls_.clear();
    queued_ = false;
    withdrawPending_ = false;
    QList<QDBusPendingCall> closing;
    for (const uint id : std::as_const(ids)) {
        if (id == 0)
            continue;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
        call << id;
        closing.append(bus_.asyncCall(call, kCallTimeoutMs));
    }
    for (QDBusPendingCall& call : closing)
        call.waitForFinished();
    shown_.clear();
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
    shown_.remove(id);
    if (id != 0 && id == id_)
        id_ = 0;
}
