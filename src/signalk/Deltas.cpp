/*
 * Turns the warning board's state into Signal K notification notices and deltas, and ship reports
 * into deltas of a weather-station context. ViewOf captures the board as a BoardView, NoticesFor
 * makes one Notice per area row or bulletin, PlanNotices compares those with the notices sent
 * before to choose what to send and which paths to set back to normal, and NotificationDelta wraps
 * the plan in a delta for vessels.self. ShipDelta stands apart: it converts one report to SI units
 * under a context that ShipContext derives from its call sign.
 */
#include "signalk/Deltas.h"

#include "observations/ShipObservation.h"

#include <QJsonArray>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <numbers>

namespace signalk {

namespace {

constexpr char kWarningRoot[] = "notifications.meteo.warning.";

QString IsoTime(const QDateTime& utc)
{
    return utc.toUTC().toString(Qt::ISODateWithMs);
}

// Gives "i" with the UTC start time to the minute as yyyyMMddhhmm, then the level words as a path
// segment, e.g. "i<time>galeWarning"; an unknown start gives "iUnknownstormWarning" for a storm.
QByteArray IssueSegment(const QDateTime& since, bulletins::Status state, bulletins::Level level)
{
    QByteArray out =
        since.isValid() ? since.toUTC().toString(QStringLiteral("'i'yyyyMMddhhmm")).toLatin1() : "iUnknown";
    out += PathSegment(LevelWords(state, level).toLatin1());
    return out;
}

// An unacknowledged notice asks for visual and sound; once acknowledged only visual remains,
// together with acknowledgeStatus "Yes".
QJsonObject NotificationValue(const Notice& n)
{
    QJsonObject value{{QStringLiteral("state"), QString::fromLatin1(n.State)},
                      {QStringLiteral("message"), n.Message}};
    QJsonArray method{QStringLiteral("visual")};
    if (!n.Acknowledged)
        method.append(QStringLiteral("sound"));
    value.insert(QStringLiteral("method"), method);
    // How a device tells the server that the alarm was acknowledged.
    if (n.Acknowledged)
        value.insert(QStringLiteral("acknowledgeStatus"), QStringLiteral("Yes"));
    return value;
}

} // namespace

// Keeps only ASCII letters and digits, and treats each run of other characters as a word break:
// the letter after a break is upper-cased, every other letter lower-cased. A break before the
// first kept character is ignored because upper is only set once out is non-empty, so the result
// starts in lowercase. A digit clears a pending break. Text with nothing kept, such as "" or "--",
// becomes "unnamed".
QByteArray PathSegment(QByteArrayView text)
{
    QByteArray out;
    bool upper = false;
    for (char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            upper = !out.isEmpty();
            continue;
        }
        if (letter)
            c = upper ? char(std::toupper(uchar(c))) : char(std::tolower(uchar(c)));
        out += c;
        upper = false;
    }
    return out.isEmpty() ? QByteArray("unnamed") : out;
}

// An Unknown status wins over any level; a None or Unknown level, or any value the switch does not
// name, also gives the could-not-be-read words.
QString LevelWords(bulletins::Status state, bulletins::Level level)
{
    if (state == bulletins::Status::Unknown)
        return QStringLiteral("warning that could not be read");
    switch (level) {
    case bulletins::Level::StrongWind:
        return QStringLiteral("strong wind warning");
    case bulletins::Level::Gale:
        return QStringLiteral("gale warning");
    case bulletins::Level::Storm:
        return QStringLiteral("storm warning");
    case bulletins::Level::Hurricane:
        return QStringLiteral("hurricane warning");
    case bulletins::Level::None:
    case bulletins::Level::Unknown:
        break;
    }
    return QStringLiteral("warning that could not be read");
}

QList<Notice> NoticesFor(const BoardView& board)
{
    QList<Notice> out;
    for (const warnings::AreaRow& row : board.Rows) {
        // Rows with no warning are skipped, and so are rows the view says are not mine; a view
        // without IsMine keeps every row.
        if (row.State == bulletins::Status::None || (board.IsMine && !board.IsMine(row.Id)))
            continue;
        Notice n;
        n.AlarmKey = row.Id;
        n.Rank = warnings::LevelRank(row.State, row.Strength);
        const bool strongWind =
            row.State == bulletins::Status::Warning && row.Strength == bulletins::Level::StrongWind;
        // Only a plain strong wind warning is "warn"; gale and above, and anything unreadable, are
        // "alarm".
        n.State = strongWind ? "warn" : "alarm";
        // A row with no start time falls back to the snapshot time, so the path still carries a
        // time.
        const QDateTime since = row.SinceUtc.isValid() ? row.SinceUtc : board.SnapshotUtc;
        // For area "DEUTSCHE BUCHT" under a gale this gives
        // notifications.meteo.warning.deutscheBucht.i<time>galeWarning.
        n.Path = kWarningRoot + PathSegment(row.Id) + '.' + IssueSegment(since, row.State, row.Strength);
        QString words = LevelWords(row.State, row.Strength);
        // LevelWords never returns an empty text, so words[0] exists.
        words[0] = words[0].toUpper();
        n.Message =
            words + QStringLiteral(", ") + QString::fromUtf8(row.English.isEmpty() ? row.Id : row.English);
        if (row.Mean)
            n.Message += QStringLiteral(", force %1").arg(*row.Mean);
        if (row.Gust)
            n.Message += QStringLiteral(", gusts %1").arg(*row.Gust);
        if (!row.Text.isEmpty())
            n.Message += QStringLiteral(": ") + QString::fromUtf8(row.Text);
        // Without an IsAcknowledged function every notice counts as unacknowledged.
        n.Acknowledged = board.IsAcknowledged && board.IsAcknowledged(n.AlarmKey);
        out.append(n);
    }
    // Each bulletin becomes an alarm with the rank of an unreadable warning; its path uses type
    // and key instead of a time, so it stays fixed while the bulletin stands.
    for (const warnings::WarningBulletin& b : board.Bulletins) {
        Notice n;
        n.AlarmKey = b.Key;
        n.Rank = warnings::LevelRank(bulletins::Status::Unknown, bulletins::Level::Unknown);
        n.State = "alarm";
        n.Path = kWarningRoot + PathSegment(b.Type) + '.' + PathSegment(b.Key);
        n.Message =
            QStringLiteral("Warning bulletin %1 that could not be read: ").arg(QString::fromLatin1(b.Type)) +
            QString::fromUtf8(b.Text);
        n.Acknowledged = board.IsAcknowledged && board.IsAcknowledged(n.AlarmKey);
        out.append(n);
    }
    return out;
}

BoardView ViewOf(const warnings::WarningBoard& board)
{
    BoardView view;
    // Without a snapshot no area notices come out, while bulletins still do.
    view.Rows = board.HasSnapshot() ? board.Rows() : QList<warnings::AreaRow>{};
    view.Bulletins = board.RecentWarningBulletins();
    view.SnapshotUtc = board.SnapshotUtc();
    // The board is captured by reference, so the view must not outlive it.
    view.IsMine = [&board](const QByteArray& id) { return board.IsMine(id); };
    QSet<QByteArray> active;
    for (const warnings::Alarm& alarm : board.ActiveAlarms())
        active.insert(alarm.Key);
    // Not among the active alarms while the warning stands: acknowledged.
    view.IsAcknowledged = [active](const QByteArray& key) { return !active.contains(key); };
    return view;
}

// For each notice now: the same key and rank keep the old path, and if nothing else then differs
// the notice is only carried into Now; a changed rank clears the old path and sends under the new
// one; a new key is sent. Keys sent before but absent now have their paths cleared.
Plan PlanNotices(const QHash<QByteArray, Notice>& before, const QList<Notice>& now)
{
    Plan plan;
    for (Notice n : now) {
        const auto old = before.find(n.AlarmKey);
        if (old != before.end() && old->Rank == n.Rank) {
            // Taking the old path before comparing lets a notice whose start time became known
            // later still match and keep its path.
            n.Path = old->Path; // the same warning instance
            if (*old == n) {
                plan.Now.insert(n.AlarmKey, n);
                continue;
            }
        } else if (old != before.end()) {
            plan.Clear.append(old->Path); // raised or lowered: a new instance
        }
        plan.Send.append(n);
        plan.Now.insert(n.AlarmKey, n);
    }
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!plan.Now.contains(it.key()))
            plan.Clear.append(it->Path);
    // Sorting makes the clear list independent of QHash iteration order.
    std::sort(plan.Clear.begin(), plan.Clear.end());
    return plan;
}

// Clears are listed before sends; an empty plan gives an empty object, which a caller can test to
// send nothing.
QJsonObject NotificationDelta(const Plan& plan, const QDateTime& nowUtc)
{
    QJsonArray values;
    for (const QByteArray& path : plan.Clear)
        values.append(QJsonObject{
            {QStringLiteral("path"), QString::fromLatin1(path)},
            {QStringLiteral("value"),
             QJsonObject{{QStringLiteral("state"), QStringLiteral("normal")},
                         {QStringLiteral("method"), QJsonArray{}},
                         {QStringLiteral("message"), QStringLiteral("Cancelled or no longer in force")}}}});
    for (const Notice& n : plan.Send)
        values.append(QJsonObject{{QStringLiteral("path"), QString::fromLatin1(n.Path)},
                                  {QStringLiteral("value"), NotificationValue(n)}});
    if (values.isEmpty())
        return {};
    return QJsonObject{
        {QStringLiteral("context"), QStringLiteral("vessels.self")},
        {QStringLiteral("updates"), QJsonArray{QJsonObject{{QStringLiteral("timestamp"), IsoTime(nowUtc)},
                                                           {QStringLiteral("values"), values}}}}};
}

QByteArray ShipContext(const QByteArray& callSign)
{
    // A namespace of our own: the same call sign is the same station on
    // every boat running this program.
    static const QUuid ns(QStringLiteral("{6b1f4d0e-2a49-5c7e-9e3a-4f1c0b7d2e58}"));
    // Trimming and upper-casing first makes " d1ab" and "D1AB" the same station.
    const QUuid id = QUuid::createUuidV5(ns, callSign.trimmed().toUpper());
    return "meteo.urn:mrn:signalk:uuid:" + id.toByteArray(QUuid::WithoutBraces);
}

QJsonObject ShipDelta(const ShipObservation& r)
{
    // A report without a position, a valid time or a call sign, or marked Nil, gives an empty
    // object.
    if (!r.HasPosition() || !r.TimeUtc.isValid() || r.CallSign.isEmpty() || r.Nil)
        return {};
    constexpr double kKelvin = 273.15;
    const double degToRad = std::numbers::pi / 180.0;
    QJsonArray values;
    auto add = [&](const char* path, const QJsonValue& value) {
        values.append(
            QJsonObject{{QStringLiteral("path"), QLatin1String(path)}, {QStringLiteral("value"), value}});
    };
    // The empty path sets the context's own name to the call sign.
    add("", QJsonObject{{QStringLiteral("name"), QString::fromLatin1(r.CallSign)}});
    add("navigation.position", QJsonObject{{QStringLiteral("latitude"), *r.LatitudeDeg},
                                           {QStringLiteral("longitude"), *r.LongitudeDeg}});
    if (r.WindDirection == DirectionKind::Degrees && r.WindDirectionDeg)
        add("environment.wind.directionTrue", std::fmod(double(*r.WindDirectionDeg), 360.0) * degToRad);
    // Calm sends speed 0 whatever speed was reported; otherwise knots are divided by
    // kKnotsPerMetreSecond.
    if (r.WindDirection == DirectionKind::Calm)
        add("environment.wind.speedTrue", 0.0);
    else if (r.WindSpeedKn)
        add("environment.wind.speedTrue", *r.WindSpeedKn / kKnotsPerMetreSecond);
    if (r.SeaLevelPressureHpa)
        add("environment.outside.pressure", *r.SeaLevelPressureHpa * 100.0);
    if (r.AirTempC)
        add("environment.outside.temperature", *r.AirTempC + kKelvin);
    if (r.DewPointC)
        add("environment.outside.dewPointTemperature", *r.DewPointC + kKelvin);
    if (r.SeaTempC)
        add("environment.water.temperature", *r.SeaTempC + kKelvin);
    if (r.VisibilityM)
        add("environment.outside.horizontalVisibility", *r.VisibilityM);
    if (const std::optional<double> waves = r.WaveHeightM())
        add("environment.water.waves.significantHeight", *waves);
    // The update's timestamp is the report's own time, not the time of sending.
    return QJsonObject{
        {QStringLiteral("context"), QString::fromLatin1(ShipContext(r.CallSign))},
        {QStringLiteral("updates"), QJsonArray{QJsonObject{{QStringLiteral("timestamp"), IsoTime(r.TimeUtc)},
                                                           {QStringLiteral("values"), values}}}}};
}

} // namespace signalk
