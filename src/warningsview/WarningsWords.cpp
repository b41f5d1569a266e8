#include "warningsview/WarningsWords.h"

#include "bulletins/Gazetteer.h"
#include "platform/Ansi.h"
#include "translation/Localize.h"

using bulletins::Level;
using bulletins::Status;

namespace WarnWord {
QString T(const char* key)
{
    return Translate(QLatin1String(key));
}

QString StatusWord(Status state, Level level)
{
    if (state == Status::None)
        return T("Warnings.StatusNone");
    if (state == Status::Unknown)
        return T("Warnings.StatusUnknown");
    switch (level) {
    case Level::StrongWind:
        return T("Warnings.StatusStrongWind");
    case Level::Gale:
        return T("Warnings.StatusGale");
    case Level::Storm:
        return T("Warnings.StatusStorm");
    case Level::Hurricane:
        return T("Warnings.StatusHurricane");
    case Level::None:
    case Level::Unknown:
        break;
    }
    return T("Warnings.StatusLevelUnknown");
}

QString ChangeWord(warnings::Change change)
{
    switch (change) {
    case warnings::Change::New:
        return T("Warnings.ChangeNew");
    case warnings::Change::Raised:
        return T("Warnings.ChangeRaised");
    case warnings::Change::Lowered:
        return T("Warnings.ChangeLowered");
    case warnings::Change::Cancelled:
        return T("Warnings.ChangeCancelled");
    case warnings::Change::Unchanged:
        break;
    }
    return T("Warnings.ChangeUnchanged");
}

QString FreshnessWord(warnings::Freshness state)
{
    switch (state) {
    case warnings::Freshness::Current:
        return T("Warnings.FreshCurrent");
    case warnings::Freshness::Overdue:
        return T("Warnings.FreshOverdue");
    case warnings::Freshness::Unknown:
        break;
    }
    return T("Warnings.FreshUnknown");
}

QString Age(const QDateTime& from, const QDateTime& to)
{
    const qint64 minutes = std::max<qint64>(0, from.secsTo(to) / 60);
    if (minutes < 60)
        return T("Warnings.AgeMinutes").arg(minutes);
    return T("Warnings.AgeHours").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString UtcTime(const QDateTime& utc)
{
    return utc.isValid() ? utc.toUTC().toString(QStringLiteral("dd.MM.yyyy hh:mm")) : T("Warnings.NoSince");
}

QString ShortUtcTime(const QDateTime& utc)
{
    return utc.isValid() ? utc.toUTC().toString(QStringLiteral("dd.MM. hh:mm")) : T("Warnings.NoSince");
}

QString LocalTime(const QDateTime& utc)
{
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("dd.MM. hh:mm")) : T("Warnings.NoSince");
}

QString AreaName(const QByteArray& id)
{
    // "Warnings.Area.GERMAN_BIGHT"; the gazetteer's label where a language has none.
    QByteArray key = "Warnings.Area." + id;
    key.replace(' ', '_');
    const QString shown = Translate(QString::fromLatin1(key));
    if (!shown.isEmpty())
        return shown;
    const bulletins::Place* place = bulletins::FindPlace(id);
    return FromAnsi(place ? place->English : id);
}

QString AlarmLine(const warnings::Alarm& alarm)
{
    switch (alarm.What) {
    case warnings::Alarm::Kind::AreaWarning:
        return AreaName(alarm.AreaId) + QStringLiteral(": ") + StatusWord(alarm.State, alarm.Strength);
    case warnings::Alarm::Kind::StateUnknown:
        return T("Warnings.BannerUnknown");
    case warnings::Alarm::Kind::WarningBulletin:
        break;
    }
    return T("Warnings.BannerBulletin").arg(FromAnsi(alarm.Key.left(alarm.Key.indexOf(':'))));
}
} // namespace WarnWord

QColor StatusColour(Status state, Level level)
{
    if (state == Status::None)
        return QColor(0xd4, 0xee, 0xd4);
    if (state == Status::Unknown)
        return QColor(0xe6, 0xc3, 0xe6);
    switch (level) {
    case Level::StrongWind:
        return QColor(0xff, 0xf0, 0x8c);
    case Level::Gale:
        return QColor(0xff, 0xc0, 0x70);
    case Level::Storm:
        return QColor(0xff, 0x8a, 0x80);
    case Level::Hurricane:
        return QColor(0xd9, 0x8c, 0xff);
    case Level::None:
    case Level::Unknown:
        break;
    }
    return QColor(0xe6, 0xc3, 0xe6);
}
