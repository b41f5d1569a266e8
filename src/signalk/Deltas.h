#pragma once

#include "bulletins/Wodl45.h"
#include "warnings/WarningBoard.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

struct ShipObservation;

namespace signalk {

// One warning as a notification on the boat's network.
struct Notice
{
    QByteArray AlarmKey; // the board's key of the alarm it stands for
    QByteArray Path;     // notifications.meteo.warning.<area or section>.<issue>
    QByteArray State;    // "warn", "alarm"
    QString Message;     // the level written out, then the verbatim text
    int Rank = 0;        // the board's level rank: a higher one is a new instance
    bool Acknowledged = false;
    bool operator==(const Notice&) const = default;
};

// A path segment made of letters and digits only: "DEUTSCHE BUCHT" becomes
// "deutscheBucht", "NR. 436" becomes "nr436".
QByteArray PathSegment(QByteArrayView text);

// "strong wind warning", "gale warning", ..., "warning that could not be read".
QString LevelWords(bulletins::Status state, bulletins::Level level);

// The notices the board's state calls for: every area of mine under a
// warning or that could not be read, and every warning bulletin of the last
// 24 hours. The issue part of a path is the time the warning began (the
// snapshot's time when that is not known) with its level, so a raised
// warning is a new path. acked: whether the board holds the alarm of that
// key as acknowledged.
struct BoardView
{
    QList<warnings::AreaRow> Rows;
    QList<warnings::WarningBulletin> Bulletins;
    QDateTime SnapshotUtc;
    std::function<bool(const QByteArray&)> IsMine;
    std::function<bool(const QByteArray&)> IsAcknowledged;
};
QList<Notice> NoticesFor(const BoardView& board);
BoardView ViewOf(const warnings::WarningBoard& board);

// The notices sent before, against the ones now: what to send. A notice
// that stays keeps the path it was first sent on (the time a warning began
// is not always known, and the path must not move while it stands); one
// that is gone is sent as "normal" with no method. The result holds the
// notices now, by path.
struct Plan
{
    QList<Notice> Send;            // new, or changed in message or acknowledgement
    QList<QByteArray> Clear;       // paths to set to normal
    QHash<QByteArray, Notice> Now; // alarm key -> notice, to keep for next time
};
Plan PlanNotices(const QHash<QByteArray, Notice>& before, const QList<Notice>& now);

// The delta that carries a plan, in the context of the own vessel.
QJsonObject NotificationDelta(const Plan& plan, const QDateTime& nowUtc);

// The context of a ship report as a weather station:
// meteo.urn:mrn:signalk:uuid:<uuid5 of the call sign>.
QByteArray ShipContext(const QByteArray& callSign);
// A ship report as a delta of its weather-station context, SI units; empty
// when the report has no position or no time.
QJsonObject ShipDelta(const ShipObservation& report);

} // namespace signalk
