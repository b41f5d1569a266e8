#pragma once

#include "warnings/WarningBoard.h"

#include <QColor>
#include <QDateTime>
#include <QString>

// Every text of the Warnings window and the banner, from the translation
// table.
namespace WarnWord {
QString T(const char* key);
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
QString AreaName(const QByteArray& id);
} // namespace WarnWord

// The colour of a status; the word beside it always says the same.
QColor StatusColour(bulletins::Status state, bulletins::Level level);
