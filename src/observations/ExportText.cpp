#include "ExportText.h"

#include "observations/FullDecoding.h"
#include "observations/ObservationStore.h"
#include "platform/Ansi.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace ExportText {

QString XmlSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || (u >= 0x7F && u <= 0x9F);
        if (control || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            c = QChar(0xFFFD);
    }
    return safe;
}

QString FromBytes(const QByteArray& bytes)
{
    return FromAnsi(bytes);
}

QString IsoTime(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QString Number(double value)
{
    // QString::number ignores the locale; 'g' with enough digits keeps a
    // tenth a tenth.
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 10);
}

double RoundTenth(double value)
{
    return std::round(value * 10.0) / 10.0;
}

QString Description(const ShipObservation& obs, TSynop* texts)
{
    QString description;
    if (texts) {
        for (const DecodedLine& line : FullDecoding(*texts, obs)) {
            description += FromBytes(line.text);
            description += QLatin1Char('\n');
        }
        description += QLatin1Char('\n');
    }
    description += FromBytes(obs.Report);
    return description;
}

QString Name(const ShipObservation& obs)
{
    return FromBytes(obs.CallSign.isEmpty() ? obs.Report.left(obs.Report.indexOf(' ')) : obs.CallSign);
}

QList<QList<const ShipObservation*>> Tracks(const QList<ShipObservation>& records)
{
    QHash<QByteArray, qsizetype> index;
    QList<QList<const ShipObservation*>> tracks;
    for (const ShipObservation& obs : records) {
        if (!obs.HasPosition() || !obs.TimeUtc.isValid() || ObservationStore::IsAnonymous(obs.CallSign))
            continue;
        auto it = index.find(obs.CallSign);
        if (it == index.end()) {
            it = index.insert(obs.CallSign, tracks.size());
            tracks.append(QList<const ShipObservation*>());
        }
        tracks[*it].append(&obs);
    }
    for (QList<const ShipObservation*>& track : tracks) {
        std::stable_sort(track.begin(), track.end(), [](const ShipObservation* a, const ShipObservation* b) {
            return a->TimeUtc < b->TimeUtc;
        });
    }
    tracks.removeIf([](const QList<const ShipObservation*>& track) { return track.size() < 2; });
    return tracks;
}

} // namespace ExportText
