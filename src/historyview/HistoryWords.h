#pragma once

#include <QByteArray>
#include <QString>

// Every text of the History window, from the translation table.
namespace Word {
QString Caption();
QString SearchHint();
QString AllTypes();
QString TypeName(int type); // "" for 0
QString From();
QString To();
QString AllAreas();
QString WarningsOnly();
QString ColIssued();
QString ColHeading();
QString ColType();
QString ColReceived();
QString ColCount();
QString ColText();
QString Receptions(int receptions, int copies);
QString Found(qint64 count);
QString FoundMoreThan(qint64 count); // "1,000+"
QString NoWord();
QString WordsLeftOut(int count, int limit);
QString Searching();
QString CopyOf(int number, int total, int garbled);
QString CopyFrom(const QString& source, const QString& firstUtc);
QString SourceName(int source);
QString Print();
QString Save();
QString Export();
QString ExportSelection();
QString ExportAll();
QString ExportFilter();
QString Exported(qint64 count, const QString& path);
QString ExportFailed(const QString& reason);
QString DeleteOlder();
QString DeleteBefore();
QString DeleteQuestion(const QString& date, qint64 count);
QString Deleting(qint64 done, qint64 total);
QString Deleted(qint64 count);
QString ReadError(const QString& reason);
// The history's state in the main window's status bar, briefly.
QString StatusChecking();
QString StatusOff();
QString StatusNotice();
QString Bulletins();
QString Timeline();
// A cell of the warning timeline: the state with the level written out
// (bulletins::Status and bulletins::Level as numbers).
QString TimelineState(int status, int level);
// A sea area or coast section by its gazetteer id, in the interface
// language; `label` (the gazetteer's) where the language has no name for it.
QString PlaceName(const QByteArray& id, const QString& label);
QString Error();
QString TextFilter();
} // namespace Word
