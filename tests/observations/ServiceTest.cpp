// The observations fed by the store's hook after filing, and the GPX file
// kept up to date for chart plotters.
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "observations/ObservationService.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/UserNotifier.h"
#include "store/StoreFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
class Notes final : public UserNotifier
{
public:
    void ShowMessage(const QString& text) override { texts.append(text); }
    QStringList texts;
};

int WaypointsIn(const QByteArray& gpx, bool* complete = nullptr)
{
    QXmlStreamReader xml(gpx);
    int count = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"wpt")
            ++count;
    }
    if (complete)
        *complete = !xml.hasError();
    return count;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TLines Lines(const QByteArray& text)
{
    return text.split('\n');
}

const QByteArray kFirst = "ZCZC 110\nSMDL01 EDZW 151200\nBBXX\n"
                          "DDWN 15124 99541 10081 41598 62320 10056 20019 40133 52010\n"
                          "76162 86562 22200 00072 =\n"
                          "DBBH 15124 99550 10087 42597 52217 10063 20027 40129 52013\n"
                          "70200 85500 22252 00074 =\nNNNN";
// A later bulletin: DBBH again (a repeat) and one new ship.
const QByteArray kSecond = "ZCZC 111\nSYNOPS EDZW 151335\nBBXX\n"
                           "DBBH 15124 99550 10087 42597 52217 10063 20027 40129 52013\n"
                           "70200 85500 22252 00074 =\n"
                           "OXTS2 15124 99575 10104 41297 82828 10021 2//// 40081 52018 =\nNNNN";
} // namespace

class ServiceTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        clock.SetStartUtc(QDateTime(QDate(2026, 12, 15), QTime(13, 40), Qt::UTC));
        SetClock(&clock);
        SetUserNotifier(&notes);
        // The composition root's listener.
        store->FiledListeners.push_back(
            [this](const FiledMessage& filed) { service.AddBulletin(filed.Lines, filed.ReceivedUtc); });
    }

    TempSettings settings;
    VirtualClock clock;
    Notes notes;
    ObservationService service;
};

TEST_F(ServiceTest, EveryFiledShipReportBecomesOneRecord)
{
    File(Lines(kFirst));
    EXPECT_EQ(service.Store().Count(), 2);
    File(Lines("ZCZC 112\nWODL45 EDZW 151200\nNO WARNINGS=\nNNNN")); // no ship report
    File(Lines(kSecond));
    const QList<ShipObservation> records = service.Store().Records();
    ASSERT_EQ(records.size(), 3);
    QStringList names;
    for (const ShipObservation& obs : records) {
        names.append(QString::fromLatin1(obs.CallSign));
        EXPECT_EQ(obs.TimeUtc, QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC));
        EXPECT_EQ(obs.ReceivedUtc, clock.NowUtc());
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"DBBH", "DDWN", "OXTS2"}));
    // A bulletin the store refuses as a repeat is not heard at all.
    File(Lines(kSecond));
    EXPECT_EQ(service.Store().Count(), 3);
}

TEST_F(ServiceTest, ArchiveAtStartFeedsTheRecordsWithItsTime)
{
    File(Lines(kFirst));
    ASSERT_TRUE(store->SaveArchive());
    QFile archive(DataFolder + "Wetter.dat");
    ASSERT_TRUE(archive.open(QIODevice::ReadWrite));
    const QDateTime written(QDate(2026, 12, 16), QTime(8, 0), Qt::UTC);
    ASSERT_TRUE(archive.setFileTime(written, QFileDevice::FileModificationTime));
    archive.close();

    ObservationService fresh;
    TWetterData loaded;
    loaded.FiledListeners.push_back(
        [&fresh](const FiledMessage& filed) { fresh.AddBulletin(filed.Lines, filed.ReceivedUtc); });
    loaded.LoadArchive();
    ASSERT_EQ(fresh.Store().Count(), 2);
    EXPECT_EQ(fresh.Store().Records()[0].ReceivedUtc, written);
    EXPECT_EQ(fresh.Store().Records()[0].TimeUtc, QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC));
}

TEST_F(ServiceTest, GpxFileKeptUpToDateAndReplacedWhole)
{
    TempFolder folder;
    EXPECT_TRUE(service.SetLiveGpxFolder(folder.Path()));
    const QString path = folder.FilePath(QStringLiteral("ship-observations.gpx"));
    EXPECT_EQ(service.LiveGpxPath(), path);
    // The choice is a setting: the next run writes there too.
    EXPECT_EQ(ObservationService().LiveGpxFolder(), folder.Path());
    EXPECT_EQ(WaypointsIn(ReadAll(path)), 0);

    File(Lines(kFirst));
    QCoreApplication::processEvents(); // the write waits for the end of a burst
    bool complete = false;
    EXPECT_EQ(WaypointsIn(ReadAll(path), &complete), 2);
    EXPECT_TRUE(complete);

    // While the new file is written, a reader still finds the old one whole.
    int seenWhileWriting = -1;
    bool wholeWhileWriting = false;
    service.SetBeforeReplaceForTests(
        [&] { seenWhileWriting = WaypointsIn(ReadAll(path), &wholeWhileWriting); });
    File(Lines(kSecond));
    QCoreApplication::processEvents();
    EXPECT_EQ(seenWhileWriting, 2);
    EXPECT_TRUE(wholeWhileWriting);
    EXPECT_EQ(WaypointsIn(ReadAll(path), &complete), 3);
    EXPECT_TRUE(complete);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"ship-observations.gpx"});

    // Only the last 24 hours: a day and a half later the file is empty.
    service.SetBeforeReplaceForTests({});
    clock.Advance(36LL * 3600 * 1000);
    EXPECT_TRUE(service.WriteLiveGpx());
    EXPECT_EQ(WaypointsIn(ReadAll(path)), 0);

    EXPECT_TRUE(service.SetLiveGpxFolder(QString()));
    EXPECT_TRUE(ObservationService().LiveGpxFolder().isEmpty());
    EXPECT_TRUE(notes.texts.isEmpty());
}

TEST_F(ServiceTest, TheLiveGpxFollowsTimeAlsoAfterARestart)
{
    TempFolder folder;
    ASSERT_TRUE(service.SetLiveGpxFolder(folder.Path()));
    const QString path = folder.FilePath(QStringLiteral("ship-observations.gpx"));
    EXPECT_LE(service.AgeCheckIntervalMs(), 60 * 1000);
    File(Lines(kFirst)); // observed at 12 UTC, received at 13:40
    QCoreApplication::processEvents();
    EXPECT_EQ(WaypointsIn(ReadAll(path)), 2);

    // No new ship bulletin: the minute's check alone lets them go.
    clock.Advance(22LL * 3600 * 1000); // 11:40 the next day: still within 24 hours
    service.CheckLiveGpxAge();
    EXPECT_EQ(WaypointsIn(ReadAll(path)), 2);
    clock.Advance(30LL * 60 * 1000); // 12:10: they are older than 24 hours
    service.CheckLiveGpxAge();
    EXPECT_EQ(WaypointsIn(ReadAll(path)), 0);

    // A restart finds yesterday's file: its first check rewrites it.
    File(Lines(kSecond));
    QCoreApplication::processEvents();
    EXPECT_EQ(WaypointsIn(ReadAll(path)), 0); // kSecond was observed yesterday too
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(ExportGpx(ObservationsFromBulletin(kFirst, clock.NowUtc().addDays(-3)), nullptr));
    old.close();
    ASSERT_EQ(WaypointsIn(ReadAll(path)), 2);
    ObservationService restarted;
    EXPECT_EQ(restarted.LiveGpxFolder(), folder.Path());
    restarted.CheckLiveGpxAge();
    EXPECT_EQ(WaypointsIn(ReadAll(path)), 0);
    EXPECT_TRUE(notes.texts.isEmpty());
}

TEST_F(ServiceTest, AFolderThatCannotBeWrittenIsToldOnce)
{
    TempFolder folder;
    const QString missing = folder.FilePath(QStringLiteral("gone/deeper"));
    EXPECT_FALSE(service.SetLiveGpxFolder(missing));
    ASSERT_EQ(notes.texts.size(), 1);
    EXPECT_TRUE(notes.texts[0].contains(QDir::toNativeSeparators(missing))) << notes.texts[0].toStdString();
    File(Lines(kFirst));
    QCoreApplication::processEvents();
    File(Lines(kSecond));
    QCoreApplication::processEvents();
    EXPECT_EQ(notes.texts.size(), 1); // not after every bulletin
    EXPECT_EQ(service.Store().Count(), 3);
}
