#pragma once

#include "bulletins/Wodl45.h"
#include "warnings/ReceptionHealth.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

struct FiledMessage;

namespace warnings {

// How an area's status moved from the snapshot before to this one.
enum class Change { New, Raised, Lowered, Cancelled, Unchanged };

// Whether the newest WODL45 can be trusted as the state now.
enum class Freshness {
    Current, // the last expected issue came
    Overdue, // an issue slot passed while the receiver was attached, and nothing came
    Unknown, // nothing for 12 hours (or nothing at all): the state is not known
};

// One sea area or coast section as the newest snapshot tells it.
struct AreaRow
{
    QByteArray Id; // the gazetteer's folded name
    QByteArray English;
    bool SeaArea = false;
    bulletins::Status State = bulletins::Status::Unknown;
    bulletins::Level Strength = bulletins::Level::Unknown;
    std::optional<int> Mean;
    std::optional<int> Gust;
    QDateTime SinceUtc; // when this status and level began; invalid: not known
    QByteArray Source;  // "NR. 436" for a coast block, the heading for a sea area
    QByteArray Text;    // verbatim
    // Which warning this is: a coast block's "NR. 436", else the time the
    // area's warning (or its unreadable state) began. An acknowledgement
    // belongs to one issue.
    QByteArray Issue;
    Change Delta = Change::Unchanged;
    bool Doubt = false;
    // The text ends before its sentence does: mean and gusts are "at least".
    bool CutOff = false;
    // The last state that was read for the area (this one unless it is
    // unknown) and the time of the bulletin it came from; invalid: never read.
    bulletins::Status KnownState = bulletins::Status::Unknown;
    bulletins::Level KnownStrength = bulletins::Level::Unknown;
    QDateTime KnownUtc;
};

// A bulletin of a warning type no reader here knows (WWXX60, WOBQ61,
// WOEN69): shown word for word, never turned into an area status.
struct WarningBulletin
{
    QByteArray Type;
    QByteArray Heading; // the heading line as received
    QDateTime ReceivedUtc;
    QDateTime IssuedUtc; // from the heading; invalid when it has none
    QByteArray Text;     // every line, joined by LF, verbatim
    QByteArray Key;      // identifies it for the acknowledgement
};

// Something the user must see and acknowledge.
struct Alarm
{
    enum class Kind {
        AreaWarning,     // a new or raised warning, or an area that could not be read
        StateUnknown,    // no WODL45 for 12 hours: the warning state is not known
        WarningBulletin, // a warning bulletin arrived: read it
    };
    Kind What = Kind::AreaWarning;
    QByteArray Key; // the area's id, "STALE", or the bulletin's key
    QByteArray AreaId;
    bulletins::Status State = bulletins::Status::Unknown;
    bulletins::Level Strength = bulletins::Level::Unknown;
    QByteArray Text;     // verbatim, where there is one
    bool CutOff = false; // the area's text is cut off
    bool operator==(const Alarm&) const = default;
};

// Order of the levels for raised and lowered; a level that could not be read
// counts above every known one.
int LevelRank(bulletins::Status state, bulletins::Level level);
// Order of danger for showing: hurricane, storm, gale, unknown, strong wind
// (higher first); an unknown state or a warning bulletin counts as unknown.
int Danger(bulletins::Status state, bulletins::Level level);
int Danger(const Alarm& alarm);

// The warnings board: the newest WODL45 by the bulletin's own time, its
// areas compared with the snapshot before, the freshness of it, the other
// warning bulletins, the reception health of every type, and the alarms the
// user has not acknowledged. Acknowledgements and "my areas" live in the
// settings store and survive a restart. Fed by the store's hook after filing;
// never changes the store.
class WarningBoard : public QObject
{
    Q_OBJECT

public:
    WarningBoard();

    // The hook after filing.
    void AddFiled(const FiledMessage& message);
    // One message; type is the catalogue's heading ("WODL45").
    void Add(const QList<QByteArray>& lines, const QByteArray& type, Arrival arrival,
             const QDateTime& receivedUtc);

    // The receiver came or went (the poll loop tells, after the read-out);
    // slots only count as missed while it was attached. Like Tick, it also
    // ends the start: only then does a state without any WODL45 alarm, not
    // while the archive and the memory are still being filed.
    void SetReceiverAttached(bool attached);
    // Looks at the clock again: freshness and missed slots move with time.
    void Tick();

    // --- the state
    bool HasSnapshot() const { return hasSnapshot_; }
    const bulletins::Wodl45Reading& Snapshot() const { return snapshot_; }
    QDateTime SnapshotUtc() const { return snapshotUtc_; } // the bulletin's own time
    QByteArray SnapshotHeading() const;
    const QList<AreaRow>& Rows() const { return rows_; }
    Freshness State() const;
    // The next issue of WODL45 after now by the catalogue's times.
    QDateTime NextExpectedUtc() const;
    // The warning bulletins received in the 24 hours before now, newest first.
    QList<WarningBulletin> RecentWarningBulletins() const;
    const ReceptionHealth& Health() const { return health_; }

    // --- the user's areas: until the user picked, every area is theirs
    bool AreasPicked() const { return picked_; }
    bool IsMine(const QByteArray& id) const { return !picked_ || mine_.contains(id); }
    void SetMyAreas(const QSet<QByteArray>& ids);
    void ForgetMyAreas(); // every area counts again

    // --- alarms, the worst first (by Danger, then my areas, then the board's
    // order): computed once per change (and per Tick), so the banner, the
    // tray, the ringer and the window only draw them.
    const QList<Alarm>& ActiveAlarms() const { return lastAlarms_; }
    void Acknowledge(const QByteArray& key);
    void AcknowledgeAll();
    // Cancellations of the newest snapshot in my areas: information, no
    // alarm, until dismissed.
    QList<AreaRow> Cancellations() const;
    void DismissCancellations();

    // Types whose broadcast times passed in the last 24 h while the receiver
    // was attached and nothing came: a sign of the antenna or the reception,
    // told before the next warning is due. Empty once dismissed, until more
    // are missed.
    QList<TypeHealth> MissedReception() const;
    void DismissMissedReception();

    // How often a notification repeats while an alarm stands (minutes).
    int RepeatMinutes() const { return repeatMinutes_; }
    void SetRepeatMinutes(int minutes);

signals:
    // Anything on the board changed.
    void Changed();
    // A new alarm (or a level raised beyond the acknowledged one): ring.
    void Rang();

private:
    void TakeSnapshot(const bulletins::Wodl45Reading& reading, const QDateTime& when, bool fromArchive);
    // Whether a reading of the same issue time replaces the snapshot: a
    // correction (BBB) or a copy that reads more of the bulletin.
    bool Replaces(const bulletins::Wodl45Reading& reading) const;
    // Follows the acknowledgements from the rows before to the rows now: a
    // warning that went on under a new issue at a level the acknowledgement
    // covers keeps it.
    void CarryAcks(const QList<AreaRow>& before);
    // Drops the acknowledgements whose warning is gone from the newest
    // snapshot (quiet there, or another issue).
    void DropAcksOfGoneWarnings();
    void Settle();
    QList<Alarm> ComputeAlarms() const;
    void AddWarningBulletin(const QList<QByteArray>& lines, const QByteArray& type,
                            const QDateTime& receivedUtc);
    // Emits Changed, and Rang when an alarm appeared that was not there
    // (never for what the archive files at start: that was known before).
    void Publish(bool mayRing = true);
    void LoadSettings();
    void SaveAcks() const;

    bool hasSnapshot_ = false;
    bulletins::Wodl45Reading snapshot_;
    QDateTime snapshotUtc_;
    QList<AreaRow> rows_;
    // The rows before the snapshot, for a correction that replaces it.
    QList<AreaRow> before_;
    bool hadBefore_ = false;
    QList<WarningBulletin> bulletins_;
    ReceptionHealth health_;
    bool picked_ = false;
    QSet<QByteArray> mine_;
    // Acknowledged: per area the level rank and the issue, per bulletin its
    // key, and the snapshot time the unknown state was acknowledged for.
    struct AreaAck
    {
        int Rank = 0;
        QByteArray Issue; // empty: stored before issues were kept; any issue
    };
    QHash<QByteArray, AreaAck> ackedAreas_;
    QList<QByteArray> ackedBulletins_;
    QByteArray ackedStale_;
    bool cancellationsDismissed_ = false;
    int repeatMinutes_ = 5;
    Freshness lastState_ = Freshness::Unknown;
    bool settled_ = false;
    QList<Alarm> lastAlarms_;
    int lastMissed_ = 0;
    int missedDismissed_ = 0; // the total missed when the user dismissed it
};

QByteArray ChangeName(Change change);      // "new", "raised", ...
QByteArray FreshnessName(Freshness state); // "current", "overdue", "unknown"

} // namespace warnings
