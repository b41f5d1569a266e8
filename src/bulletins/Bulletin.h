#pragma once

#include "bulletins/AreaForecast.h"
#include "bulletins/PointForecast.h"
#include "bulletins/Text.h"
#include "bulletins/Wodl45.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace bulletins {

enum class BulletinKind { Unknown, Warnings, AreaForecast, PointForecast };

// Whichever reader knows the text, chosen by heading and by content. Warnings
// come first: a WODL45 heading or any WODL45 part makes it a warnings
// bulletin, read as such even where little of it can be read.
struct BulletinReading
{
    BulletinKind Kind = BulletinKind::Unknown;
    Heading Head;
    Wodl45Reading Warnings; // Kind == Warnings
    AreaForecast Forecast;  // Kind == AreaForecast
    PointForecast Points;   // Kind == PointForecast
    // Only a warnings bulletin alerts; a forecast never does by itself.
    bool MustAlert() const { return Kind == BulletinKind::Warnings && Warnings.MustAlert(); }
    const Problems& Issues() const;
    // "WODL45", "FQEN50", "FQEN51", the heading's type for a point forecast,
    // or empty.
    QByteArray Name() const;
};

BulletinKind Identify(const BulletinText& text);

// Warning bulletins no reader here knows yet (WWXX60, WOBQ61, WOEN69): no
// real sample has been seen, so they are shown word for word and their
// arrival alerts, but no area status is drawn from them.
bool IsUnreadWarningType(QByteArrayView headingType);
BulletinReading ReadBulletin(const BulletinText& text);
BulletinReading ReadBulletin(QByteArrayView bytes, const QDateTime& receivedUtc);

// One JSON object (UTF-8, one line) in the form of nimbolo-bulletin --json;
// file, when not empty, comes first as "file".
QByteArray ToJson(const BulletinReading& reading, const QString& file = QString());

} // namespace bulletins
