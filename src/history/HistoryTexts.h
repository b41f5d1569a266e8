#pragma once

#include <QSqlError>
#include <QString>

// What the history tells the user, from the translation table; the English
// text where there is no table (the command-line tool).
namespace HistoryText {
QString NotOpened(const QString& reason);
QString Damaged(const QString& keptAs);
QString DiskFull();
QString Newer();
QString Failed(const QString& reason);
QString Checking();
QString IndexRebuilt();
QString Recovered(const QString& keptAs, qint64 recovered, qint64 lost);
QString NotStored(int count);
// What went wrong in the user's language, SQLite's own (English) text after
// it: the reason to put into the messages above.
QString Reason(const QSqlError& error);
} // namespace HistoryText
