#pragma once

#include "observations/Export.h"
#include "observations/ShipObservation.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class LandMask;
class QIODevice;

// Reads bulletins from a device in pieces of about pieceSize bytes, each cut
// just after a bulletin's end line ("NNNN"), so that a file of any length is
// read in little memory and no bulletin is split; text without such lines
// is read as one piece. False on a read error or when piece returns false.
bool ReadBulletinPieces(QIODevice& device, qsizetype pieceSize,
                        const std::function<bool(const QByteArray&)>& piece);

// The observations of an export gathered on disk, in a database of its own
// that goes when the spool does, so that any amount of bulletins is
// exported in the same small memory: each record is kept as its report and
// reception time and made again when it is written. It keeps what the
// program's ObservationStore keeps (a report that comes again once, the
// records in time order, a ship's speed since its previous report) and
// gives the same file.
class ExportSpool
{
public:
    explicit ExportSpool(const LandMask* land);
    ~ExportSpool();
    ExportSpool(const ExportSpool&) = delete;
    ExportSpool& operator=(const ExportSpool&) = delete;

    // False with the reason when no database can be made.
    bool Open(QString* error);
    // False with the reason on a database error (a full disk).
    bool Add(const QList<ShipObservation>& records, QString* error);
    // The records that pass the filter to the writer in time order, then
    // each ship's track. False with the reason on a database error.
    bool Write(ExportWriter& writer, observations::ExportFormat format, const ExportFilter& filter,
               QString* error);

private:
    bool Exec(const QString& sql, QString* error);

    const LandMask* land_;
    QTemporaryDir folder_;
    QString connection_;
    QSqlDatabase db_;
    bool inTransaction_ = false;
};
