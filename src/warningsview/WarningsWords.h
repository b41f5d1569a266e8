#pragma once

#include "warnings/WarningBoard.h"

#include <QColor>
#include <QDateTime>
#include <QString>

// Every text of the Warnings window and the banner, from the translation
// table.
namespace WarnWord {
QString T(const char* key);
// Alarms from the simulated receiver say "Demo" in their titles: the
// notification, the banner, the tray and the Warnings window.
void SetDemo(bool demo);
bool Demo();
// The title with "Demo - " before it in the demo.
QString Titled(const QString& title);
// The status with its level written out ("Gale warning"), never a colour alone.
QString StatusWord(bulletins::Status state, bulletins::Level level);
QString ChangeWord(warnings::Change change);
QString FreshnessWord(warnings::Freshness state);
// "35 min", "3 h 05 min".
QString Age(const QDateTime& from, const QDateTime& to);
// "07.10.2026 12:00" in UTC; "07.10. 12:00" in UTC or in the local time of
// this computer (the table's columns).
QString UtcTime(const QDateTime& utc);
QString ShortUtcTime(const QDateTime& utc);
QString LocalTime(const QDateTime& utc);
// One line for an alarm: the area and its status, or what else it is.
QString AlarmLine(const warnings::Alarm& alarm);
// The lines of alarms (the board gives them the worst first), at most limit
// of them and then "... and N more, the highest: ..." naming what it hides.
QStringList AlarmLines(const QList<warnings::Alarm>& alarms, int limit);
// The status a row shows now: its own, or, when the state is not known now
// (no WODL45 for 12 hours, or the newest could not be read), that it is not
// known with the last one read and its age. A cut text says so.
QString RowStatus(const warnings::AreaRow& row, bool stale, const QDateTime& now);
// Whether a row shows the unknown state (and its colour).
bool ShownUnknown(const warnings::AreaRow& row, bool stale);
// While the state is not known now: my areas that were in warning when last
// read, the worst first ("Helgoland: not known now; last known: ...").
QStringList StaleLines(const warnings::WarningBoard& board, const QDateTime& now);
// A figure of a row: "-", "7", or "at least 7" for a cut-off text.
QString Figure(const std::optional<int>& value, bool cutOff);
QString AreaName(const QByteArray& id);
} // namespace WarnWord

// The colour of a status, rising with danger; unknown has a colour of its
// own, far from every level. The word beside it always says the same.
QColor StatusColour(bulletins::Status state, bulletins::Level level);
// The text colour that reads on StatusColour.
QColor StatusTextColour(bulletins::Status state, bulletins::Level level);
