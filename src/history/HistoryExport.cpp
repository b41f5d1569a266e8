/*
 * Writes history entries to an output device as one JSON array or as CSV with a header row. The
 * constructor writes the opening bracket or the header, each Add writes one entry, and Finish
 * closes the JSON array, so calls go in that order. Every write goes through Write, which keeps a
 * shared success flag that Add and Finish return.
 */
#include "history/HistoryExport.h"

#include "platform/Ansi.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString IsoTime(const QDateTime& utc)
{
    // An invalid time gives an empty string, so the CSV field stays empty.
    return utc.isValid() ? utc.toUTC().toString(Qt::ISODate) : QString();
}

QJsonValue JsonTime(const QDateTime& utc)
{
    // JSON gets null rather than an empty string for an invalid time.
    return utc.isValid() ? QJsonValue(IsoTime(utc)) : QJsonValue(QJsonValue::Null);
}

// A text that a spreadsheet would take for a formula (= + - @, or a tab or
// line end before one) starts with an apostrophe: it stays text.
QByteArray CsvField(const QString& text)
{
    QByteArray field = text.toUtf8();
    // Only the first byte of the UTF-8 is checked: "-5" becomes "'-5", while "5-" is left as it
    // is.
    if (!field.isEmpty() && QByteArray("=+-@\t\r").contains(field.at(0)))
        field.prepend('\'');
    // Quotes are doubled and the field wrapped: a"b becomes "a""b".
    if (field.contains('"') || field.contains(',') || field.contains('\n') || field.contains('\r')) {
        field.replace("\"", "\"\"");
        field = '"' + field + '"';
    }
    return field;
}
} // namespace

QString SourceName(HistorySource source)
{
    switch (source) {
    case HistorySource::Live:
        return QStringLiteral("live");
    case HistorySource::ReadOut:
        return QStringLiteral("readout");
    case HistorySource::Archive:
        return QStringLiteral("archive");
    case HistorySource::File:
        return QStringLiteral("file");
    }
    // A value outside the four names gives an empty source name.
    return QString();
}

THistoryExport::THistoryExport(QIODevice& out, history::ExportFormat format) : out_(out), format_(format)
{
    if (format_ == history::ExportFormat::Json)
        Write("[");
    else
        Write("id,heading,ttaaii,cccc,ddhhmm,type,issued_utc,received_utc,last_received_utc,"
              "source,copies,reception_count,text\r\n");
}

bool THistoryExport::Write(const QByteArray& bytes)
{
    // Once a write fails or is short, ok_ stays false and later writes are not even tried.
    ok_ = ok_ && out_.write(bytes) == bytes.size();
    return ok_;
}

bool THistoryExport::Add(const HistoryEntry& e)
{
    const QString text = FromAnsi(e.Text);
    if (format_ == history::ExportFormat::Json) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), e.Id);
        o.insert(QStringLiteral("heading"), e.Heading);
        o.insert(QStringLiteral("ttaaii"), e.Ttaaii);
        o.insert(QStringLiteral("cccc"), e.Cccc);
        o.insert(QStringLiteral("ddhhmm"), e.Ddhhmm);
        o.insert(QStringLiteral("type"), e.Type);
        o.insert(QStringLiteral("issued_utc"), JsonTime(e.IssuedUtc));
        o.insert(QStringLiteral("received_utc"), JsonTime(e.FirstReceivedUtc));
        o.insert(QStringLiteral("last_received_utc"), JsonTime(e.LastReceivedUtc));
        o.insert(QStringLiteral("source"), SourceName(e.Source));
        o.insert(QStringLiteral("copies"), e.CopyCount);
        o.insert(QStringLiteral("reception_count"), e.ReceptionCount);
        o.insert(QStringLiteral("text"), text);
        // Trimmed so the object carries no trailing newline before the next separator.
        QByteArray item = QJsonDocument(o).toJson(QJsonDocument::Indented).trimmed();
        // Each line of the object is indented two spaces so it nests inside the array.
        item.replace("\n", "\n  ");
        Write(QByteArray(count_ ? ",\n  " : "\n  ") + item);
    } else {
        const QStringList fields = {QString::number(e.Id),
                                    e.Heading,
                                    e.Ttaaii,
                                    e.Cccc,
                                    e.Ddhhmm,
                                    QString::number(e.Type),
                                    IsoTime(e.IssuedUtc),
                                    IsoTime(e.FirstReceivedUtc),
                                    IsoTime(e.LastReceivedUtc),
                                    SourceName(e.Source),
                                    QString::number(e.CopyCount),
                                    QString::number(e.ReceptionCount),
                                    text};
        QByteArray row;
        for (const QString& f : fields) {
            if (!row.isEmpty())
                row += ',';
            row += CsvField(f);
        }
        Write(row + "\r\n");
    }
    // Counted even when the write failed; the count only decides whether a comma goes before the
    // next item.
    ++count_;
    return ok_;
}

bool THistoryExport::Finish()
{
    if (format_ == history::ExportFormat::Json)
        Write(count_ ? "\n]\n" : "]\n");
    return ok_;
}
