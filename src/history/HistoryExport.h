#pragma once

#include "history/HistoryReader.h"

#include <QIODevice>

namespace history {
enum class ExportFormat { Json, Csv };
}

// The name a source has in exports: "live", "readout", "archive", "file".
QString SourceName(HistorySource source);

// Writes bulletins as they come: a JSON array of objects, or CSV in UTF-8
// with a header row (RFC 4180: CR LF, quoted where needed). Times are UTC in
// ISO form; the text is the best copy decoded from Windows-1252.
class THistoryExport
{
public:
    THistoryExport(QIODevice& out, history::ExportFormat format);
    bool Add(const HistoryEntry& entry);
    // Closes the array; false when anything could not be written.
    bool Finish();

private:
    bool Write(const QByteArray& bytes);
    QIODevice& out_;
    history::ExportFormat format_;
    qint64 count_ = 0;
    bool ok_ = true;
};
