#pragma once

#include "observations/ObservationStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class LandMask;
class TSynop;

// The ship observations of the run: fed with every bulletin the store files
// (the hook after filing), kept in a store, and, when the user chose a
// folder, written as one GPX file there after each bulletin with ship
// reports, for chart plotters that load it as a layer.
class ObservationService : public QObject
{
    Q_OBJECT

public:
    // texts gives the decoded lines of the GPX descriptions; may be null.
    explicit ObservationService(TSynop* texts = nullptr, QObject* parent = nullptr);

    // The records of a bulletin's ship reports; a bulletin without any
    // changes nothing. Returns how many records were new.
    int AddBulletin(const QList<QByteArray>& lines, const QDateTime& receivedUtc);

    ObservationStore& Store() { return store_; }
    const ObservationStore& Store() const { return store_; }
    void SetLandMask(const LandMask* land);

    // The GPX file kept up to date: the observations of the last 24 hours.
    static constexpr char kLiveGpxName[] = "ship-observations.gpx";
    static constexpr int kLiveGpxHours = 24;
    QString LiveGpxFolder() const { return liveFolder_; }
    QString LiveGpxPath() const;
    // Chooses the folder (empty turns the file off), stores the choice in
    // the settings and writes the file at once; false when it could not be
    // written (the choice stays).
    bool SetLiveGpxFolder(const QString& folder);
    bool WriteLiveGpx(QString* error = nullptr);
    // Once a minute: rewrites the file when a report in it has grown older
    // than the window, or when it was not written yet this run (a file from
    // before a restart may hold reports of days ago).
    void CheckLiveGpxAge();
    static constexpr int kAgeCheckMs = 60 * 1000;
    int AgeCheckIntervalMs() const { return ageTimer_.interval(); }
    // Tests look at the file between writing and replacing.
    void SetBeforeReplaceForTests(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

signals:
    // New records came in (the chart redraws).
    void ObservationsAdded(int count);

private:
    void ScheduleLiveWrite();

    TSynop* texts_;
    ObservationStore store_;
    QString liveFolder_;
    bool writePending_ = false;
    bool lastWriteFailed_ = false;
    bool writtenThisRun_ = false;
    QDateTime oldestWritten_; // the oldest report in the file; invalid for none
    QTimer ageTimer_;
    std::function<void()> beforeReplace_;
};
