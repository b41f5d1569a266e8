// The export's records kept on disk give the same files as the store.
#include "observations/tool/ExportSpool.h"
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationStore.h"

#include <QBuffer>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {
const QDateTime kReceived(QDate(2026, 12, 15), QTime(19, 0), Qt::UTC);

// A ship sailing (DDWN, its 13h report too far from its 12h one, the 15h one
// in a later bulletin), a report that comes twice, anonymous ships, a report
// without a place, one cut off by its bulletin's end, and one across the
// 180th meridian.
const QByteArray kBulletins[] = {
    "ZCZC 110\r\nSMDL01 EDZW 151200\r\nBBXX\r\n"
    "DDWN 15124 99541 10081 41598 62320 10056 20019 40133 52010 =\r\n"
    "DBBH 15124 99550 10087 42597 52217 10063 20027 40129 52013 =\r\n"
    "SHIP 15124 99500 10050 41598 62320 10056 20019 40133 52010 =\r\n"
    "DDWN 15134 99600 10081 41598 62320 10056 20019 40133 52010 =\r\nNNNN\r\n",
    "ZCZC 111\r\nSYNOPS EDZW 151335\r\nBBXX\r\n"
    "DBBH 15124 99550 10087 42597 52217 10063 20027 40129 52013 =\r\n"
    "DDWN 15154 99605 10085 41598 62320 10056 20019 40133 52010 =\r\n"
    "SHIP 15134 99700 10050 41598 62320 10056 20019 40133 52010 =\r\n"
    "PQRS 15124 99/// ///// 41598 62320 10056 =\r\n"
    "ZMFR 15184 99413 31800 43/// /1809 10099 20055 40094 52011 =\r\nNNNN\r\n",
    "ZCZC 112\r\nSMDL01 EDZW 151800\r\nBBXX\r\n"
    "DDWN 15104 99530 10079 41598 62320 10056 20019\r\nNNNN\r\n",
};

QByteArray FromSpool(observations::ExportFormat format, const ExportFilter& filter,
                     qsizetype* written = nullptr)
{
    ExportSpool spool(nullptr);
    QString error;
    EXPECT_TRUE(spool.Open(&error)) << error.toStdString();
    for (const QByteArray& bulletin : kBulletins)
        EXPECT_TRUE(spool.Add(ObservationsFromBulletin(bulletin, kReceived), &error)) << error.toStdString();
    QByteArray bytes;
    ExportWriter writer(format, nullptr, [&bytes](const char* data, qsizetype size) {
        bytes.append(data, size);
        return true;
    });
    EXPECT_TRUE(spool.Write(writer, format, filter, &error)) << error.toStdString();
    EXPECT_TRUE(writer.Finish());
    if (written)
        *written = writer.Written();
    return bytes;
}

QList<ShipObservation> FromStore(const ExportFilter& filter)
{
    ObservationStore store(1 << 30);
    for (const QByteArray& bulletin : kBulletins)
        store.Add(ObservationsFromBulletin(bulletin, kReceived));
    return FilterObservations(store.Records(), filter);
}
} // namespace

TEST(ExportSpool, SameFilesAsTheStore)
{
    ExportFilter everything;
    ExportFilter since;
    since.since = QDateTime(QDate(2026, 12, 15), QTime(13, 0), Qt::UTC);
    ExportFilter acrossTheDateLine; // 170 E to 170 W, all latitudes
    acrossTheDateLine.area = ExportArea{-90, 170, 90, -170};
    ExportFilter northSea;
    northSea.area = ExportArea{50, 0, 58, 10};

    // The fixture has what the comparison is about.
    const QList<ShipObservation> all = FromStore(everything);
    ASSERT_EQ(all.size(), 9); // DBBH once
    ASSERT_TRUE(std::any_of(all.begin(), all.end(),
                            [](const ShipObservation& o) { return o.HasFlag(ObsFlag::TooFast); }));
    ASSERT_TRUE(std::any_of(all.begin(), all.end(),
                            [](const ShipObservation& o) { return o.HasFlag(ObsFlag::CutOff); }));
    ASSERT_TRUE(
        std::any_of(all.begin(), all.end(), [](const ShipObservation& o) { return !o.HasPosition(); }));

    for (const observations::ExportFormat format : kExportFormats) {
        for (const ExportFilter* filter : {&everything, &since, &acrossTheDateLine, &northSea}) {
            SCOPED_TRACE(ExportFormatExtension(format).toStdString());
            const QList<ShipObservation> records = FromStore(*filter);
            qsizetype written = -1;
            EXPECT_EQ(FromSpool(format, *filter, &written), ExportObservations(records, format));
            EXPECT_EQ(written, ExportedCount(records, format));
        }
    }
}

TEST(ExportSpool, BulletinsReadInPiecesNeverSplit)
{
    QByteArray text;
    for (const QByteArray& bulletin : kBulletins)
        text += bulletin;
    text += "DDWN 15114 99530"; // text after the last end line comes as the last piece
    struct Case
    {
        QByteArray text;
        qsizetype pieceSize;
        int pieces;
    };
    const Case cases[] = {
        {text, 1, 4},                         // a piece for each bulletin
        {text, text.size(), 2},               // the bulletins in one, the rest after them
        {text, text.size() + 1, 1},           // never as much as a piece: all in one
        {"BBXX\nDDWN 15124 99541 =\n", 1, 1}, // no end line: one piece
        {"BBXX\nNNNNX =\nNNNN", 1, 1},        // "NNNN" not a line, and one without its line end
        {"NNNN\nNNNN \r\n", 1, 2},
    };
    for (const Case& c : cases) {
        QBuffer device;
        device.setData(c.text);
        device.open(QIODevice::ReadOnly);
        QList<QByteArray> pieces;
        ASSERT_TRUE(ReadBulletinPieces(device, c.pieceSize, [&pieces](const QByteArray& piece) {
            pieces.append(piece);
            return true;
        }));
        EXPECT_EQ(pieces.size(), c.pieces) << c.text.constData();
        EXPECT_EQ(pieces.join(), c.text);
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
            EXPECT_TRUE(pieces[i].endsWith('\n') && pieces[i].trimmed().endsWith("NNNN"))
                << pieces[i].constData();
    }
}
