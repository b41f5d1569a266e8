/*
 * Collects ship observations from incoming bulletins into a store and keeps a GPX file of the
 * recent ones in a folder the user chooses. AddBulletin passes ship bulletins to the builder and
 * the store, then schedules a write. Writes go through a zero-delay single shot, so a burst of
 * bulletins gives one write. A periodic timer rewrites the file when nothing has been written this
 * run, or when its oldest record has left the kLiveGpxHours window, so aged records drop out even
 * without new bulletins. A write failure is told to the user once, until a write succeeds or the
 * folder changes.
 */
#include "ObservationService.h"

#include "observations/AtomicFile.h"
#include "observations/Export.h"
#include "observations/ObservationBuilder.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "platform/UserNotifier.h"
#include "translation/Localize.h"

#include <QDir>
#include <QTimer>

namespace {
// The folder the live GPX file is kept in; none: no live file.
const StoredSetting<QString> kLiveGpxSetting{kSettingsKey, "LiveGpxFolder"};
} // namespace

ObservationService::ObservationService(TSynop* texts, QObject* parent) : QObject(parent), texts_(texts)
{
    // The folder comes from the stored setting; an empty value leaves the live file off, and the
    // age check then does nothing.
    liveFolder_ = kLiveGpxSetting.Read();
    ageTimer_.setInterval(kAgeCheckMs);
    connect(&ageTimer_, &QTimer::timeout, this, &ObservationService::CheckLiveGpxAge);
    ageTimer_.start();
}

void ObservationService::CheckLiveGpxAge()
{
    // A pending write will run soon anyway, so the timer does not add a second one.
    if (liveFolder_.isEmpty() || writePending_)
        return;
    const QDateTime since = TheClock().NowUtc().addSecs(-3600 * kLiveGpxHours);
    // oldestWritten_ is the time of the first record in the last file, and rewriting once it is
    // older than the window drops it. An empty last file leaves it invalid, so only the
    // first-write case can trigger.
    if (!writtenThisRun_ || (oldestWritten_.isValid() && oldestWritten_ < since))
        WriteLiveGpx();
}

int ObservationService::AddBulletin(const QList<QByteArray>& lines, const QDateTime& receivedUtc)
{
    // Cheap refusal first: most bulletins hold no ship report.
    bool ship = false;
    for (const QByteArray& line : lines) {
        if (line.contains("BBXX")) {
            ship = true;
            break;
        }
    }
    if (!ship)
        return 0;
    const QList<ShipObservation> records =
        ObservationsFromBulletin(lines.join("\r\n"), receivedUtc, store_.Land());
    if (records.isEmpty())
        return 0;
    const int added = store_.Add(records);
    if (added > 0)
        emit ObservationsAdded(added);
    // The write is scheduled even when the store added nothing, as long as the bulletin held
    // records.
    ScheduleLiveWrite();
    return added;
}

void ObservationService::SetLandMask(const LandMask* land)
{
    store_.SetLandMask(land);
}

QString ObservationService::LiveGpxPath() const
{
    if (liveFolder_.isEmpty())
        return {};
    return QDir(liveFolder_).filePath(QLatin1String(kLiveGpxName));
}

bool ObservationService::SetLiveGpxFolder(const QString& folder)
{
    liveFolder_ = folder;
    if (folder.isEmpty())
        kLiveGpxSetting.Remove();
    else
        kLiveGpxSetting.Write(folder);
    // Clearing the failure flag lets a failure at the new folder be reported; an empty folder
    // turns the live file off and counts as success.
    lastWriteFailed_ = false;
    return folder.isEmpty() || WriteLiveGpx();
}

void ObservationService::ScheduleLiveWrite()
{
    // A read-out files hundreds of bulletins in a row: write once after the
    // burst, when the event loop runs again.
    if (liveFolder_.isEmpty() || writePending_)
        return;
    writePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before writing so that later bulletins can schedule the next write.
        writePending_ = false;
        WriteLiveGpx();
    });
}

bool ObservationService::WriteLiveGpx(QString* error)
{
    const QString path = LiveGpxPath();
    // With no folder there is nothing to write, and false is returned.
    if (path.isEmpty())
        return false;
    const QDateTime since = TheClock().NowUtc().addSecs(-3600 * kLiveGpxHours);
    const QList<ShipObservation> records = store_.Records(since);
    const QByteArray gpx = ExportGpx(records, texts_);
    QString why;
    if (!WriteFileAtomically(path, gpx, &why, beforeReplace_)) {
        if (error)
            *error = why;
        // Once per failure, not after every bulletin.
        if (!lastWriteFailed_) {
            QString text = Translate(QStringLiteral("ShipObs.LiveFailed"));
            // The English text is used when the translation table has none.
            if (text.isEmpty())
                text = QStringLiteral("The GPX file of ship observations could not be written:");
            NotifyUser(text + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n') + why);
        }
        lastWriteFailed_ = true;
        return false;
    }
    lastWriteFailed_ = false;
    writtenThisRun_ = true;
    // In time order: the first is the one to leave first.
    oldestWritten_ = records.isEmpty() ? QDateTime() : records.first().TimeUtc;
    return true;
}
