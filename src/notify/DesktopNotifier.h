#pragma once

#include "warnings/AlarmRinger.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// The alarm on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus): critical urgency, no
// expiry, the actions Acknowledge and Show. Every call is asynchronous: with
// no service, or no bus at all, nothing blocks and nothing is shown.
class DesktopNotifier : public QObject, public warnings::AlarmNotifier
{
    Q_OBJECT

public:
    explicit DesktopNotifier(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);

    void Notify(const QString& summary, const QString& body) override;
    void Withdraw() override;
    // At exit: takes away every notification this program showed, also one
    // whose call is still out, and waits (briefly) until the service has
    // the calls, so no notification with dead buttons stays on screen.
    void CloseAll();

    // The captions of the two actions, in the user's language.
    void SetActionLabels(const QString& acknowledge, const QString& show);
    // The id the service gave the open notification; 0 while none is open.
    uint OpenId() const { return id_; }
    // A call was answered with an error (no service): the banner is all there is.
    bool ServiceFailed() const { return failed_; }

signals:
    // The service answered (or failed to); tests wait for it.
    void Answered();

private slots:
    // Signals of the notification service (QtDBus connects them by name).
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

private:
    void Send(const QString& summary, const QString& body);
    void Close(uint id);

    QDBusConnection bus_;
    QString acknowledge_ = QStringLiteral("Acknowledge");
    QString show_ = QStringLiteral("Show");
    uint id_ = 0;
    QSet<uint> shown_;              // every id the service gave us that is not closed yet
    QList<QDBusPendingCall> calls_; // Notify calls not yet answered
    int pending_ = 0;               // Notify calls not yet answered
    bool withdrawPending_ = false;  // withdrawn before the service gave the id
    bool failed_ = false;
    // A ring while a call is out waits for its id, so a burst (the read-out
    // of the memory) becomes one notification replaced in place.
    bool queued_ = false;
    QString queuedSummary_;
    QString queuedBody_;
};
