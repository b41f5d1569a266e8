/*
 * Looks up each text of the History window in the translation table by a fixed key, through T for
 * plain keys, and fills in numbers and paths with QString::arg. Counts go through the default
 * QLocale so they carry the locale's digit grouping. A few functions choose their key from a
 * number: the type, the source, the timeline state or the place id. PlaceName falls back to the
 * caller's label when the table has no entry.
 */
#include "historyview/HistoryWords.h"

#include "translation/Localize.h"

#include <QLocale>

namespace {
QString T(const char* key)
{
    return Translate(QLatin1String(key));
}
} // namespace

namespace Word {
// The key is built from the id with spaces turned into underscores, e.g. "GERMAN BIGHT" looks up
// "Warnings.Area.GERMAN_BIGHT". An empty translation means this language has no name for the
// place, so the gazetteer's label is returned.
QString PlaceName(const QByteArray& id, const QString& label)
{
    // The warnings' names of the places ("Warnings.Area.GERMAN_BIGHT").
    QByteArray key = "Warnings.Area." + id;
    key.replace(' ', '_');
    const QString shown = Translate(QString::fromLatin1(key));
    return shown.isEmpty() ? label : shown;
}
QString Caption()
{
    return T("History.Caption");
}
QString SearchHint()
{
    return T("History.SearchHint");
}
QString AllTypes()
{
    return T("History.AllTypes");
}
QString TypeName(int type)
{
    // Types below 1 give an empty string without a lookup; others are keyed with the number in two
    // digits, e.g. 4 looks up "Wettertyp.04" and 12 looks up "Wettertyp.12".
    return type >= 1 ? Translate(QString::asprintf("Wettertyp.%2.2d", type)) : QString();
}
QString From()
{
    return T("History.From");
}
QString To()
{
    return T("History.To");
}
QString AllAreas()
{
    return T("History.AllAreas");
}
QString WarningsOnly()
{
    return T("History.WarningsOnly");
}
QString ColIssued()
{
    return T("History.ColIssued");
}
QString ColHeading()
{
    return T("History.ColHeading");
}
QString ColType()
{
    return T("History.ColType");
}
QString ColReceived()
{
    return T("History.ColReceived");
}
QString ColCount()
{
    return T("History.ColCount");
}
QString ColText()
{
    return T("History.ColText");
}
QString Receptions(int receptions, int copies)
{
    // The reception count is followed by a multiplication sign. The copies part is added only for
    // more than one copy, e.g. 3 and 2 give "3 ×, " followed by the Copies text filled with 2,
    // while 3 and 1 give just "3 ×".
    QString text = QString::number(receptions) + QStringLiteral(" \u00D7");
    if (copies > 1)
        text += QStringLiteral(", ") + T("History.Copies").arg(copies);
    return text;
}
QString Found(qint64 count)
{
    return T("History.Found").arg(QLocale().toString(count));
}
// Same key as Found, with a plus after the locale-formatted count, so 1000 reads as "1,000+" in an
// English locale.
QString FoundMoreThan(qint64 count)
{
    return T("History.Found").arg(QLocale().toString(count) + u'+');
}
QString NoWord()
{
    return T("History.NoWord");
}
QString WordsLeftOut(int count, int limit)
{
    return T("History.WordsLeftOut").arg(count).arg(limit);
}
QString Searching()
{
    return T("History.Searching");
}
QString CopyOf(int number, int total, int garbled)
{
    // Chained arg calls each fill the lowest remaining marker, so the translated text takes
    // number, total and garbled as %1, %2 and %3.
    return T("History.CopyOf").arg(number).arg(total).arg(garbled);
}
QString CopyFrom(const QString& source, const QString& firstUtc)
{
    return T("History.CopyFrom").arg(source, firstUtc);
}
QString SourceName(int source)
{
    // Sources 1 to 3 have their own words; every other value, 0 included, is shown as live
    // reception.
    switch (source) {
    case 1:
        return T("History.SourceReadOut");
    case 2:
        return T("History.SourceArchive");
    case 3:
        return T("History.SourceFile");
    default:
        return T("History.SourceLive");
    }
}
QString Print()
{
    return T("History.Print");
}
QString Save()
{
    return T("History.Save");
}
QString Export()
{
    return T("History.Export");
}
QString ExportSelection()
{
    return T("History.ExportSelection");
}
QString ExportAll()
{
    return T("History.ExportAll");
}
QString ExportFilter()
{
    return T("History.ExportFilter");
}
QString Exported(qint64 count, const QString& path)
{
    return T("History.Exported").arg(QLocale().toString(count), path);
}
QString ExportFailed(const QString& reason)
{
    return T("History.ExportFailed").arg(reason);
}
QString DeleteOlder()
{
    return T("History.DeleteOlder");
}
QString DeleteBefore()
{
    return T("History.DeleteBefore");
}
QString DeleteQuestion(const QString& date, qint64 count)
{
    return T("History.DeleteQuestion").arg(date, QLocale().toString(count));
}
QString Deleting(qint64 done, qint64 total)
{
    return T("History.Deleting").arg(QLocale().toString(done), QLocale().toString(total));
}
QString Deleted(qint64 count)
{
    return T("History.Deleted").arg(QLocale().toString(count));
}
QString ReadError(const QString& reason)
{
    return T("History.ReadError").arg(reason);
}
QString StatusChecking()
{
    return T("History.StatusChecking");
}
QString StatusOff()
{
    return T("History.StatusOff");
}
QString StatusNotice()
{
    return T("History.StatusNotice");
}
QString Bulletins()
{
    return T("History.Bulletins");
}
QString Timeline()
{
    return T("History.Timeline");
}
QString TimelineState(int status, int level)
{
    // Status 0 and status 2 have fixed words whatever the level. Any other status is named by its
    // level, and levels outside 1 to 4 fall back to the general warning word.
    if (status == 0)
        return T("History.TL.None");
    if (status == 2)
        return T("History.TL.Unknown");
    switch (level) {
    case 1:
        return T("History.TL.StrongWind");
    case 2:
        return T("History.TL.Gale");
    case 3:
        return T("History.TL.Storm");
    case 4:
        return T("History.TL.Hurricane");
    default:
        return T("History.TL.Warning");
    }
}
// These two use the program's general keys rather than History ones.
QString Error()
{
    return T("ERROR");
}
QString TextFilter()
{
    return T("MainForm.Textfilter");
}
} // namespace Word
