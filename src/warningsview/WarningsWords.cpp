/*
 * Turns board states, times and alarms into translated text and colours for the Warnings window,
 * the chart marks and the banner. Almost every word comes through T from a translation key. The
 * demo flag, set by SetDemo, is used in this file only by Titled. ShownUnknown decides when a row
 * shows the unknown state; RowStatus, StaleLines, the window and the chart marks all go by it, so
 * a row's text and its colour agree.
 */
#include "warningsview/WarningsWords.h"

#include "bulletins/Gazetteer.h"
#include "platform/Ansi.h"
#include "translation/Localize.h"

#include <algorithm>

using bulletins::Level;
using bulletins::Status;

namespace WarnWord {
QString T(const char* key)
{
    return Translate(QLatin1String(key));
}

namespace {
bool demo = false;
} // namespace

void SetDemo(bool on)
{
    demo = on;
}

bool Demo()
{
    return demo;
}

QString Titled(const QString& title)
{
    return demo ? T("Warnings.DemoMark") + QStringLiteral(" - ") + title : title;
}

QString StatusWord(Status state, Level level)
{
    if (state == Status::None)
        return T("Warnings.StatusNone");
    if (state == Status::Unknown)
        return T("Warnings.StatusUnknown");
    // Any state other than None and Unknown is described by its level. A level of None or Unknown
    // falls through to the level-unknown word.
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
    // Differences are truncated to whole minutes and clamped at zero, so a future time reads as 0
    // min. From 12:00 to 15:05:40 is 185 minutes, which shows as 3 h and 05, padded to two digits.
    const qint64 minutes = std::max<qint64>(0, from.secsTo(to) / 60);
    if (minutes < 60)
        return T("Warnings.AgeMinutes").arg(minutes);
    return T("Warnings.AgeHours").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// In a row, where room is short: whole hours from an hour on.
QString RoughAge(const QDateTime& from, const QDateTime& to)
{
    // The same 185 minutes shows here as 3 whole hours.
    const qint64 minutes = std::max<qint64>(0, from.secsTo(to) / 60);
    return minutes < 60 ? T("Warnings.AgeMinutes").arg(minutes)
                        : T("Warnings.AgeWholeHours").arg(minutes / 60);
}

QString UtcTime(const QDateTime& utc)
{
    // The time is converted to UTC first, so a local-time value still prints in UTC. An invalid
    // time gives the no-since word.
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
    // Without a translation, the gazetteer's English name is used, or the raw id if the gazetteer
    // does not know it.
    return FromAnsi(place ? place->English : id);
}

QString AlarmLine(const warnings::Alarm& alarm)
{
    switch (alarm.What) {
    case warnings::Alarm::Kind::AreaWarning: {
        QString line =
            AreaName(alarm.AreaId) + QStringLiteral(": ") + StatusWord(alarm.State, alarm.Strength);
        if (alarm.CutOff)
            line += QLatin1Char(' ') + T("Warnings.CutOffMark");
        return line;
    }
    case warnings::Alarm::Kind::StateUnknown:
        // The key names the snapshot it stands on; "none" before the first.
        return alarm.Key.endsWith(":none") ? T("Warnings.BannerNoBulletin") : T("Warnings.BannerUnknown");
    case warnings::Alarm::Kind::WarningBulletin:
        break;
    }
    // For a bulletin, the key's text before the first colon names it; a key with no colon is used
    // whole.
    return T("Warnings.BannerBulletin").arg(FromAnsi(alarm.Key.left(alarm.Key.indexOf(':'))));
}

QStringList AlarmLines(const QList<warnings::Alarm>& alarms, int limit)
{
    QStringList lines;
    for (int i = 0; i < alarms.size() && i < limit; ++i)
        lines.append(AlarmLine(alarms[i]));
    // Beyond the limit, the hidden alarms are searched for the highest Danger, and on a tie the
    // first one found is kept. Seven alarms with a limit of 5 give five lines plus one saying 2
    // more.
    if (alarms.size() > limit) {
        const warnings::Alarm* highest = nullptr;
        for (qsizetype i = limit; i < alarms.size(); ++i) {
            if (!highest || warnings::Danger(alarms[i]) > warnings::Danger(*highest))
                highest = &alarms[i];
        }
        // A warning bulletin to read or a state not known is named as its own
        // line says, never as a text that could not be read.
        QString level = highest->What == warnings::Alarm::Kind::AreaWarning
                            ? StatusWord(highest->State, highest->Strength)
                            : AlarmLine(*highest);
        // A trailing full stop is dropped before the level is put into the summary line.
        if (level.endsWith(QLatin1Char('.')))
            level.chop(1);
        lines.append(T("Warnings.BannerMoreHighest").arg(alarms.size() - limit).arg(level));
    }
    return lines;
}

bool ShownUnknown(const warnings::AreaRow& row, bool stale)
{
    return stale || row.State == Status::Unknown;
}

QString RowStatus(const warnings::AreaRow& row, bool stale, const QDateTime& now)
{
    QString status;
    // There are three cases. A known state shows its level word. An unknown row never read says
    // not received when stale, and plain unknown otherwise. A row read before shows its last state
    // with a rough age.
    if (!ShownUnknown(row, stale))
        status = StatusWord(row.State, row.Strength);
    else if (!row.KnownUtc.isValid())
        status = stale ? T("Warnings.StatusNotReceived") : StatusWord(Status::Unknown, Level::Unknown);
    else
        status = T("Warnings.LastKnown")
                     .arg(StatusWord(row.KnownState, row.KnownStrength), RoughAge(row.KnownUtc, now));
    // The cut-off mark is added only when the board is not stale.
    if (row.CutOff && !stale)
        status += QLatin1Char(' ') + T("Warnings.CutOffMark");
    return status;
}

QStringList StaleLines(const warnings::WarningBoard& board, const QDateTime& now)
{
    QList<const warnings::AreaRow*> rows;
    // Lines exist only while the board's freshness is Unknown; otherwise the list is empty.
    if (board.State() != warnings::Freshness::Unknown)
        return {};
    for (const warnings::AreaRow& row : board.Rows()) {
        // Only my areas that have a reading time and whose last state was not None are listed.
        if (board.IsMine(row.Id) && row.KnownUtc.isValid() && row.KnownState != Status::None)
            rows.append(&row);
    }
    // The sort is stable, so areas of equal danger keep the board's order.
    std::stable_sort(rows.begin(), rows.end(), [](const warnings::AreaRow* a, const warnings::AreaRow* b) {
        return warnings::Danger(a->KnownState, a->KnownStrength) >
               warnings::Danger(b->KnownState, b->KnownStrength);
    });
    QStringList lines;
    for (const warnings::AreaRow* row : rows)
        lines.append(AreaName(row->Id) + QStringLiteral(": ") + RowStatus(*row, true, now));
    return lines;
}

QString Figure(const std::optional<int>& value, bool cutOff)
{
    if (!value)
        return QStringLiteral("-");
    return cutOff ? T("Warnings.AtLeast").arg(*value) : QString::number(*value);
}
} // namespace WarnWord

QColor StatusColour(Status state, Level level)
{
    // Yellow, orange, red, dark red as the danger rises; unknown is a cold
    // blue-grey that no level comes near.
    const QColor unknown(0xa9, 0xbc, 0xd6);
    // None is the pale green also used for a current board. A state with a level picks its colour
    // by level, and a level of None or Unknown gets the unknown colour.
    if (state == Status::None)
        return QColor(0xd4, 0xee, 0xd4);
    if (state == Status::Unknown)
        return unknown;
    switch (level) {
    case Level::StrongWind:
        return QColor(0xff, 0xf0, 0x8c);
    case Level::Gale:
        return QColor(0xff, 0xb0, 0x50);
    case Level::Storm:
        return QColor(0xf0, 0x50, 0x40);
    case Level::Hurricane:
        return QColor(0x9a, 0x00, 0x10);
    case Level::None:
    case Level::Unknown:
        break;
    }
    return unknown;
}

QColor StatusTextColour(Status state, Level level)
{
    // White is used only on the dark red of a hurricane warning; every other colour gets black.
    return state == Status::Warning && level == Level::Hurricane ? QColor(Qt::white) : QColor(Qt::black);
}
