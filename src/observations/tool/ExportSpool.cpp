/*
 * Spools observations for an export through a scratch SQLite database, so large sets need not stay
 * in memory. Open creates a uniquely named connection and the obs table, Add inserts records
 * inside one transaction that stays open across calls, keeping the first of each key, and Write
 * commits, rebuilds each record from its stored report, reruns the plausibility and speed checks
 * and passes it to the writer, then for GPX and KML adds each ship's track. The calls go Open,
 * then Add as often as needed, then Write. ReadBulletinPieces cuts an input stream into pieces
 * that end just after a bulletin's end line.
 */
#include "ExportSpool.h"

#include "observations/ObservationBuilder.h"
#include "observations/ObservationStore.h"
#include "observations/Plausibility.h"

#include <QIODevice>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>

namespace {
QDateTime FromMs(const QVariant& value)
{
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

QVariant Ms(const QDateTime& time)
{
    // A typed null makes SQLite store NULL, which the filters and FromMs read back as no time.
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant Degrees(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

// The filter as a condition on the table's columns, with the same bounds
// as FilterObservations.
QString FilterCondition(const ExportFilter& filter)
{
    // The always-true "1" keeps the joined condition valid when no filter is set.
    QStringList parts{QStringLiteral("1")};
    if (filter.since.isValid())
        parts
            << QStringLiteral("time_ms IS NOT NULL AND time_ms >= %1").arg(filter.since.toMSecsSinceEpoch());
    if (filter.area) {
        const ExportArea& a = *filter.area;
        // Seventeen significant digits let the bound read back as the same double.
        auto number = [](double v) { return QString::number(v, 'g', 17); };
        parts << QStringLiteral("lat IS NOT NULL AND lon IS NOT NULL AND lat >= %1 AND lat <= %2")
                     .arg(number(a.south), number(a.north));
        // West above east means the area crosses 180 degrees: west 170 and east -170 select lon >=
        // 170 OR lon <= -170.
        parts << (a.west <= a.east
                      ? QStringLiteral("lon >= %1 AND lon <= %2").arg(number(a.west), number(a.east))
                      : QStringLiteral("(lon >= %1 OR lon <= %2)").arg(number(a.west), number(a.east)));
    }
    return parts.join(QStringLiteral(" AND "));
}

QString Reason(const QSqlError& error)
{
    return error.text();
}
} // namespace

ExportSpool::ExportSpool(const LandMask* land)
    : land_(land), connection_(QStringLiteral("export-spool-") + QUuid::createUuid().toString(QUuid::Id128))
{}

ExportSpool::~ExportSpool()
{
    // The handle is closed and dropped before removeDatabase, because that call expects no open
    // handle on the connection.
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool ExportSpool::Exec(const QString& sql, QString* error)
{
    QSqlQuery query(db_);
    if (query.exec(sql))
        return true;
    if (error)
        *error = Reason(query.lastError());
    return false;
}

bool ExportSpool::Open(QString* error)
{
    if (!folder_.isValid()) {
        if (error)
            *error = folder_.errorString();
        return false;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(folder_.filePath(QStringLiteral("observations.sqlite")));
    if (!db_.open()) {
        if (error)
            *error = Reason(db_.lastError());
        return false;
    }
    // A scratch file: nothing to recover after a crash, and a small cache
    // (sorting spills to temporary files beside it).
    return Exec(QStringLiteral("PRAGMA journal_mode = OFF"), error) &&
           Exec(QStringLiteral("PRAGMA synchronous = OFF"), error) &&
           Exec(QStringLiteral("PRAGMA cache_size = -16384"), error) &&
           Exec(QStringLiteral("PRAGMA temp_store = FILE"), error) &&
           Exec(QStringLiteral(
                    "CREATE TABLE obs (seq INTEGER PRIMARY KEY, key BLOB NOT NULL UNIQUE, ship BLOB,"
                    " sort_time INTEGER NOT NULL, time_ms INTEGER, lat REAL, lon REAL,"
                    " report BLOB NOT NULL, received INTEGER, cut_off INTEGER NOT NULL)"),
                error);
}

bool ExportSpool::Add(const QList<ShipObservation>& records, QString* error)
{
    if (records.isEmpty())
        return true;
    // The first non-empty Add opens one transaction, and Write commits it; every insert in between
    // shares it.
    if (!inTransaction_) {
        if (!db_.transaction()) {
            if (error)
                *error = Reason(db_.lastError());
            return false;
        }
        inTransaction_ = true;
    }
    QSqlQuery insert(db_);
    // The first of a report that comes again is the one kept, as the store does.
    if (!insert.prepare(QStringLiteral("INSERT OR IGNORE INTO obs (key, ship, sort_time, time_ms, lat, lon,"
                                       " report, received, cut_off) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        if (error)
            *error = Reason(insert.lastError());
        return false;
    }
    for (const ShipObservation& obs : records) {
        insert.bindValue(0, ObservationStore::KeyOf(obs));
        // Anonymous call signs are stored as NULL, which both queries in Write use to leave them
        // out of speed checks and tracks.
        insert.bindValue(1, ObservationStore::IsAnonymous(obs.CallSign)
                                ? QVariant(QMetaType(QMetaType::QByteArray))
                                : QVariant(obs.CallSign));
        insert.bindValue(2, ObservationStore::SortTime(obs));
        insert.bindValue(3, Ms(obs.TimeUtc));
        insert.bindValue(4, Degrees(obs.LatitudeDeg));
        insert.bindValue(5, Degrees(obs.LongitudeDeg));
        insert.bindValue(6, obs.Report);
        insert.bindValue(7, Ms(obs.ReceivedUtc));
        // CutOff is kept in its own column because CheckPlausibility does not set it; Write adds
        // it back.
        insert.bindValue(8, obs.HasFlag(ObsFlag::CutOff) ? 1 : 0);
        if (!insert.exec()) {
            if (error)
                *error = Reason(insert.lastError());
            return false;
        }
    }
    return true;
}

bool ExportSpool::Write(ExportWriter& writer, observations::ExportFormat format, const ExportFilter& filter,
                        QString* error)
{
    // The commit makes every added row visible to the reads below; without any Add there is
    // nothing to commit.
    if (inTransaction_) {
        if (!db_.commit()) {
            if (error)
                *error = Reason(db_.lastError());
            return false;
        }
        inTransaction_ = false;
    }
    const QString condition = FilterCondition(filter);
    auto failed = [error](const QSqlQuery& query) {
        if (error)
            *error = Reason(query.lastError());
        return false;
    };

    // Each record with the one before it of the same ship (over all records,
    // as the store compares them before any filter), in time order.
    QSqlQuery records(db_);
    records.setForwardOnly(true);
    // LAG runs over all of a ship's rows in sort_time, then insertion, order before the outer
    // WHERE filters, so a record's previous row counts even when the filter leaves it out.
    if (!records.exec(
            QStringLiteral("SELECT report, received, cut_off, ship IS NOT NULL, prev_seq IS NOT NULL,"
                           " prev_lat, prev_lon, prev_time FROM ("
                           "  SELECT *, LAG(seq) OVER w AS prev_seq, LAG(lat) OVER w AS prev_lat,"
                           "   LAG(lon) OVER w AS prev_lon, LAG(time_ms) OVER w AS prev_time"
                           "  FROM obs WINDOW w AS (PARTITION BY ship ORDER BY sort_time, seq))"
                           " WHERE %1 ORDER BY sort_time, seq")
                .arg(condition)))
        return failed(records);
    while (records.next()) {
        ShipObservation obs =
            ObservationFromReport(records.value(0).toByteArray(), FromMs(records.value(1)), land_);
        if (records.value(2).toInt() != 0)
            obs.Flags.append(ObsFlag::CutOff);
        CheckPlausibility(obs, land_);
        // Compared only for a named ship with a previous row. A previous row without a place
        // leaves earlier without a position, so MovedTooFast gives false while the Speed bit is
        // still set.
        if (records.value(3).toBool() && records.value(4).toBool()) {
            ShipObservation earlier;
            if (!records.value(5).isNull() && !records.value(6).isNull()) {
                earlier.LatitudeDeg = records.value(5).toDouble();
                earlier.LongitudeDeg = records.value(6).toDouble();
            }
            earlier.TimeUtc = FromMs(records.value(7));
            ObservationStore::MarkSpeed(earlier, obs);
        }
        writer.Add(obs);
    }
    if (records.lastError().isValid())
        return failed(records);
    // Only GPX and KML get tracks.
    if (format != observations::ExportFormat::Gpx && format != observations::ExportFormat::Kml)
        return true;

    // Each ship's track: its records with a place and a time, the ships in
    // the order of their first such record.
    QSqlQuery tracks(db_);
    tracks.setForwardOnly(true);
    // f holds the named ships' rows with time and place that pass the filter, numbered in sort
    // order; g keeps ships with at least two such rows and their first number, so ships come in
    // order of first appearance and each ship's points by time.
    if (!tracks.exec(
            QStringLiteral("WITH f AS (SELECT ship, time_ms, lat, lon,"
                           "  ROW_NUMBER() OVER (ORDER BY sort_time, seq) AS ord FROM obs"
                           "  WHERE ship IS NOT NULL AND time_ms IS NOT NULL AND lat IS NOT NULL"
                           "  AND lon IS NOT NULL AND %1),"
                           " g AS (SELECT ship, MIN(ord) AS first FROM f GROUP BY ship HAVING COUNT(*) >= 2)"
                           " SELECT f.ship, f.time_ms, f.lat, f.lon FROM f JOIN g ON f.ship = g.ship"
                           " ORDER BY g.first, f.time_ms, f.ord")
                .arg(condition)))
        return failed(tracks);
    QByteArray ship;
    std::vector<ExportWriter::TrackPoint> points;
    while (tracks.next()) {
        const QByteArray name = tracks.value(0).toByteArray();
        // The first row flushes the empty starting name with no points; each later change of name
        // flushes the ship just finished.
        if (name != ship) {
            writer.AddTrack(ship, points);
            points.clear();
            ship = name;
        }
        points.push_back({tracks.value(2).toDouble(), tracks.value(3).toDouble(), FromMs(tracks.value(1))});
    }
    if (tracks.lastError().isValid())
        return failed(tracks);
    // Flushes the last ship; with no rows this passes an empty name and no points.
    writer.AddTrack(ship, points);
    return true;
}

namespace {
// Where the text up to and with its last end line stops: just past the line
// end after "NNNN" at the start of a line; 0 when there is none at or after
// lowest (what was looked through before holds none).
qsizetype EndOfLastBulletin(const QByteArray& text, qsizetype lowest)
{
    qsizetype from = text.size();
    while (from > lowest) {
        // Searching from one before the last hit finds each earlier "NNNN" in turn.
        const qsizetype at = text.lastIndexOf("NNNN", from - 1);
        if (at < lowest)
            return 0;
        from = at;
        // A match at offset 0 counts as the start of a line.
        if (at > 0 && text.at(at - 1) != '\n' && text.at(at - 1) != '\r')
            continue;
        qsizetype end = at + 4;
        while (end < text.size() && (text.at(end) == ' ' || text.at(end) == '\r'))
            ++end;
        // Example: "NNNN \r\n" ends here at its newline; "NNNNX" or a line whose newline has not
        // yet arrived is passed over for an earlier one.
        if (end == text.size() || text.at(end) != '\n')
            continue; // not the line, or its end still to come
        return end + 1;
    }
    return 0;
}
} // namespace

bool ReadBulletinPieces(QIODevice& device, qsizetype pieceSize,
                        const std::function<bool(const QByteArray&)>& piece)
{
    QByteArray text;
    qsizetype scanned = 0; // text before this holds no end line
    // The buffer stays between 1 byte and 64 KiB; with pieceSize 0 or less the check below never
    // waits, and each read is searched.
    QByteArray buffer(std::clamp<qsizetype>(pieceSize, 1, 65536), Qt::Uninitialized);
    for (;;) {
        const qint64 got = device.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        text.append(buffer.constData(), qsizetype(got));
        // Text builds up to at least pieceSize bytes before a search, so each piece but the last
        // holds at least that much.
        if (text.size() < pieceSize)
            continue;
        // Only what came since the last look, and a little before it: an end
        // line may stand across two reads.
        const qsizetype end = EndOfLastBulletin(text, std::max<qsizetype>(0, scanned - 4096));
        scanned = text.size();
        if (end == 0)
            continue;
        if (!piece(text.left(end)))
            return false;
        text.remove(0, end);
        // What stays after the cut lies past the last end line found, so only a partly arrived end
        // line can begin in it, and the 4096-byte margin reaches back to that.
        scanned = text.size();
    }
    // Text left without an end line is passed as a last piece; an empty stream calls piece never,
    // and a false from piece stops reading.
    return text.isEmpty() || piece(text);
}
