#include "warnings/WarningBoard.h"

#include "bulletins/Bulletin.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "store/MessageTypes.h"
#include "store/WetterData.h"
#include "warnings/WarningSettings.h"

#include <algorithm>

using namespace bulletins;

namespace warnings {

namespace {
const QByteArray kWodl45 = "WODL45";
constexpr qint64 kUnknownAfterSeconds = 12 * 3600;
constexpr qint64 kRecentSeconds = 24 * 3600;
// A WODL45 whose own time lies this close before a slot serves it.
constexpr qint64 kSlotLeadSeconds = 30 * 60;
constexpr int kKeptBulletinAcks = 64;
constexpr int kKeptBulletins = 200;

// The board's settings, each declared here once (the areas in
// WarningSettings.h, for the briefing reads them too). Acknowledgements are
// "AREA=rank@issue;..." and the ids of acknowledged bulletins ";"-joined.
const StoredSetting<QString> kAcksSetting{kSettingsKey, "WarningAcks"};
const StoredSetting<QString> kBulletinAcksSetting{kSettingsKey, "WarningBulletinAcks"};
const StoredSetting<QString> kStaleAckSetting{kSettingsKey, "WarningUnknownAck"};
const StoredSetting<int> kRepeatSetting{kSettingsKey, "WarningRepeatMinutes", 0};
// Stored for a choice of no area at all (an empty value reads as missing).
const QString kNoArea = QStringLiteral("-");

Arrival ArrivalOf(FilingSource source)
{
    switch (source) {
    case FilingSource::NewMessage:
        return Arrival::Live;
    case FilingSource::ReadOut:
        return Arrival::ReadOut;
    case FilingSource::Archive:
        break;
    }
    return Arrival::Archive;
}

// The alarm key of the unknown state names the snapshot it stood on, so a
// later one that goes stale rings again.
QByteArray StaleKey(const QDateTime& snapshotUtc)
{
    return "STALE:" +
           (snapshotUtc.isValid() ? QByteArray::number(snapshotUtc.toSecsSinceEpoch()) : QByteArray("none"));
}

Change Compare(const AreaRow* before, const AreaRow& now)
{
    const bool quietBefore = !before || before->State == Status::None;
    const bool quietNow = now.State == Status::None;
    if (quietNow)
        return quietBefore ? Change::Unchanged : Change::Cancelled;
    if (quietBefore)
        return Change::New;
    const int was = LevelRank(before->State, before->Strength);
    const int is = LevelRank(now.State, now.Strength);
    return is > was ? Change::Raised : is < was ? Change::Lowered : Change::Unchanged;
}

// Whether an acknowledgement of level rank acked still covers rank now:
// a lower or equal known level does, an unknown one only an unknown one.
bool Covers(int acked, int now)
{
    const int unknown = LevelRank(Status::Unknown, Level::Unknown);
    if (acked == unknown || now == unknown)
        return acked == now;
    return now <= acked;
}
// Whether a coast block's number is the one right after another: the
// message that replaced it, with none missed in between.
bool IsNextIssue(const QByteArray& before, const QByteArray& now)
{
    const QByteArray prefix = "NR. ";
    if (!before.startsWith(prefix) || !now.startsWith(prefix))
        return false;
    bool ok1 = false;
    bool ok2 = false;
    const long long a = before.mid(prefix.size()).toLongLong(&ok1);
    const long long b = now.mid(prefix.size()).toLongLong(&ok2);
    return ok1 && ok2 && b == a + 1;
}

int TotalMissed(const ReceptionHealth& health)
{
    int total = 0;
    for (const TypeHealth& h : health.Report(TheClock().NowUtc()))
        total += h.Missed;
    return total;
}
} // namespace

int LevelRank(Status state, Level level)
{
    if (state == Status::None)
        return 0;
    if (state == Status::Unknown)
        return 5;
    switch (level) {
    case Level::None:
        return 0;
    case Level::StrongWind:
        return 1;
    case Level::Gale:
        return 2;
    case Level::Storm:
        return 3;
    case Level::Hurricane:
        return 4;
    case Level::Unknown:
        break;
    }
    return 5;
}

int Danger(Status state, Level level)
{
    if (state == Status::None)
        return 0;
    if (state == Status::Unknown)
        return 2;
    switch (level) {
    case Level::None:
        return 0;
    case Level::StrongWind:
        return 1;
    case Level::Gale:
        return 3;
    case Level::Storm:
        return 4;
    case Level::Hurricane:
        return 5;
    case Level::Unknown:
        break;
    }
    return 2;
}

int Danger(const Alarm& alarm)
{
    return alarm.What == Alarm::Kind::AreaWarning ? Danger(alarm.State, alarm.Strength) : 2;
}

namespace {
// How much of a WODL45 was read: the areas that are not unknown.
int ReadAreas(const Wodl45Reading& reading)
{
    int read = 0;
    for (const SeaAreaReading& area : reading.Sea)
        read += area.State != Status::Unknown;
    for (const CoastReading& coast : reading.Coasts) {
        for (const SectionReading& section : coast.Sections)
            read += section.State != Status::Unknown;
    }
    return read;
}
} // namespace

QByteArray ChangeName(Change change)
{
    switch (change) {
    case Change::New:
        return "new";
    case Change::Raised:
        return "raised";
    case Change::Lowered:
        return "lowered";
    case Change::Cancelled:
        return "cancelled";
    case Change::Unchanged:
        break;
    }
    return "unchanged";
}

QByteArray FreshnessName(Freshness state)
{
    switch (state) {
    case Freshness::Current:
        return "current";
    case Freshness::Overdue:
        return "overdue";
    case Freshness::Unknown:
        break;
    }
    return "unknown";
}

WarningBoard::WarningBoard()
{
    // Before any bulletin every area is unknown, never "none".
    for (const Place& place : Gazetteer()) {
        if (place.Kind == PlaceKind::ForecastSeaArea)
            continue;
        AreaRow row;
        row.Id = place.Id;
        row.English = place.English;
        row.SeaArea = place.Kind == PlaceKind::WarningSeaArea;
        rows_.append(row);
    }
    LoadSettings();
}

void WarningBoard::AddFiled(const FiledMessage& message)
{
    if (message.Type < 1 || message.Type > kTypeCount)
        return;
    Add(message.Lines, QByteArray(TypeHeadings[message.Type]), ArrivalOf(message.Source),
        message.ReceivedUtc);
}

void WarningBoard::Add(const QList<QByteArray>& lines, const QByteArray& type, Arrival arrival,
                       const QDateTime& receivedUtc)
{
    health_.Note(type, arrival, receivedUtc);
    const bool fromArchive = arrival == Arrival::Archive;
    if (type == kWodl45) {
        const BulletinText text = SplitBulletin(lines, receivedUtc);
        // Older by its heading than what the board holds: not worth reading.
        if (hasSnapshot_ && text.Head.Utc.isValid() && text.Head.Utc < snapshotUtc_) {
            Publish(!fromArchive);
            return;
        }
        const Wodl45Reading reading = ReadWodl45(text);
        const QDateTime when = reading.Head.Utc.isValid() ? reading.Head.Utc : receivedUtc;
        // Order by the bulletin's own time: an older one arriving later (the
        // memory read-out) or the same one again changes nothing; a
        // correction of the one in force replaces it.
        if (!hasSnapshot_ || (when.isValid() && when > snapshotUtc_)) {
            before_ = rows_;
            hadBefore_ = hasSnapshot_;
            TakeSnapshot(reading, when, fromArchive);
        } else if (when == snapshotUtc_ && Replaces(reading)) {
            rows_ = before_;
            hasSnapshot_ = hadBefore_;
            TakeSnapshot(reading, when, fromArchive);
        }
    } else if (IsUnreadWarningType(type)) {
        AddWarningBulletin(lines, type, receivedUtc);
    }
    Publish(!fromArchive);
}

bool WarningBoard::Replaces(const Wodl45Reading& reading) const
{
    const QByteArray& now = snapshot_.Head.Bbb;
    const QByteArray& next = reading.Head.Bbb;
    if (next != now)
        return next > now; // "CCB" corrects "CCA", which corrects the first issue
    return ReadAreas(reading) > ReadAreas(snapshot_);
}

void WarningBoard::TakeSnapshot(const Wodl45Reading& reading, const QDateTime& when, bool fromArchive)
{
    const bool first = !hasSnapshot_;
    // The snapshot before is at most 12 hours older: the state was known all
    // along. After a longer gap nothing is compared with it (no "cancelled",
    // no "since" and no issue carried over): what ended in between is not
    // known.
    const bool follows =
        !first && snapshotUtc_.isValid() && snapshotUtc_.secsTo(when) <= kUnknownAfterSeconds;
    const QList<AreaRow> previous = rows_;
    QByteArray heading = reading.Head.Present()
                             ? reading.Head.Type + ' ' + reading.Head.Office + ' ' + reading.Head.Time
                             : QByteArray("WODL45");
    if (!reading.Head.Bbb.isEmpty())
        heading += ' ' + reading.Head.Bbb;
    QList<AreaRow> rows;
    auto fill = [&](AreaRow row, const QDateTime& since) {
        const AreaRow* old = nullptr;
        for (const AreaRow& p : previous) {
            if (p.Id == row.Id)
                old = &p;
        }
        row.Delta = Compare(follows ? old : nullptr, row);
        const bool same = old && follows && old->State == row.State &&
                          LevelRank(old->State, old->Strength) == LevelRank(row.State, row.Strength);
        row.SinceUtc = same && old->SinceUtc.isValid() ? old->SinceUtc : since;
        if (row.Issue.isEmpty()) {
            // Without a number, a warning is one issue from the bulletin it
            // began in for as long as it goes on; so is an unreadable state.
            const bool goesOn = old && follows && old->State == row.State && !old->Issue.isEmpty();
            row.Issue = goesOn ? old->Issue : "T" + QByteArray::number(when.toSecsSinceEpoch());
        }
        if (row.State != Status::Unknown) {
            row.KnownState = row.State;
            row.KnownStrength = row.Strength;
            row.KnownUtc = when;
        } else if (old) {
            row.KnownState = old->KnownState;
            row.KnownStrength = old->KnownStrength;
            row.KnownUtc = old->KnownUtc;
        }
        rows.append(row);
    };
    for (const SeaAreaReading& sea : reading.Sea) {
        AreaRow row;
        row.Id = sea.Where->Id;
        row.English = sea.Where->English;
        row.SeaArea = true;
        row.State = sea.State;
        row.Strength = sea.Strength;
        row.Mean = sea.MeanMax;
        row.Source = heading;
        row.Text = sea.Text;
        row.Doubt = sea.Doubt;
        row.CutOff = sea.CutOff;
        fill(row, when);
    }
    for (const CoastReading& coast : reading.Coasts) {
        const QDateTime issued = coast.Issued.Utc.isValid() ? coast.Issued.Utc : when;
        const QByteArray source = coast.Number ? "NR. " + QByteArray::number(*coast.Number) : heading;
        for (const SectionReading& section : coast.Sections) {
            AreaRow row;
            row.Id = section.Where->Id;
            row.English = section.Where->English;
            row.State = section.State;
            row.Strength = section.Strength;
            row.Mean = section.MeanMax;
            row.Gust = section.GustMax;
            row.Source = source;
            if (coast.Number && section.State != Status::Unknown)
                row.Issue = source;
            // A quiet section of a found block shows the block's sentence.
            row.Text = section.Listed ? section.Text : coast.Body;
            row.Doubt = section.Doubt;
            row.CutOff = section.CutOff;
            fill(row, issued);
        }
    }
    rows_ = rows;
    snapshot_ = reading;
    snapshotUtc_ = when;
    hasSnapshot_ = true;
    cancellationsDismissed_ = false;
    if (follows)
        CarryAcks(previous);
    // The archive at start files old snapshots before the newest: only the
    // newest may drop an acknowledgement, once the start has settled.
    if (!fromArchive)
        DropAcksOfGoneWarnings();
}

void WarningBoard::CarryAcks(const QList<AreaRow>& before)
{
    bool carried = false;
    for (const AreaRow& row : rows_) {
        const auto ack = ackedAreas_.find(row.Id);
        if (ack == ackedAreas_.end() || ack->Issue.isEmpty() || ack->Issue == row.Issue ||
            row.State != Status::Warning)
            continue;
        for (const AreaRow& old : before) {
            if (old.Id == row.Id && old.State == Status::Warning && old.Issue == ack->Issue &&
                IsNextIssue(old.Issue, row.Issue) && Covers(ack->Rank, LevelRank(row.State, row.Strength))) {
                ack->Issue = row.Issue;
                carried = true;
            }
        }
    }
    if (carried)
        SaveAcks();
}

void WarningBoard::DropAcksOfGoneWarnings()
{
    // An area back to quiet, or warned under another issue than the one
    // acknowledged, forgets the acknowledgement: that warning rings. An
    // unreadable area keeps it: its warning is not known to be gone.
    if (!hasSnapshot_)
        return;
    bool dropped = false;
    for (const AreaRow& row : rows_) {
        const auto ack = ackedAreas_.constFind(row.Id);
        if (ack == ackedAreas_.cend())
            continue;
        const bool gone =
            row.State == Status::None ||
            (!ack->Issue.isEmpty() && ack->Issue != row.Issue &&
             (row.State == Status::Warning || ack->Rank == LevelRank(Status::Unknown, Level::Unknown)));
        if (gone) {
            ackedAreas_.remove(row.Id);
            dropped = true;
        }
    }
    if (dropped)
        SaveAcks();
}

void WarningBoard::Settle()
{
    if (settled_)
        return;
    settled_ = true;
    DropAcksOfGoneWarnings();
}

void WarningBoard::AddWarningBulletin(const QList<QByteArray>& lines, const QByteArray& type,
                                      const QDateTime& receivedUtc)
{
    WarningBulletin bulletin;
    bulletin.Type = type;
    bulletin.ReceivedUtc = receivedUtc;
    bulletin.Text = lines.join('\n');
    for (const QByteArray& line : lines) {
        if (line.contains(type)) {
            bulletin.Heading = line.trimmed();
            if (const std::optional<Heading> head = ParseHeading(Fold(bulletin.Heading)))
                bulletin.IssuedUtc =
                    ResolveDayHourMinute(head->Day, head->Hour, head->Minute, receivedUtc).toUTC();
            break;
        }
    }
    bulletin.Key = type + ':' + bulletin.Heading.mid(type.size()).trimmed() + ':' +
                   QByteArray::number(qChecksum(bulletin.Text));
    for (const WarningBulletin& known : bulletins_) {
        if (known.Key == bulletin.Key)
            return;
    }
    bulletins_.prepend(bulletin);
    std::stable_sort(
        bulletins_.begin(), bulletins_.end(),
        [](const WarningBulletin& a, const WarningBulletin& b) { return a.ReceivedUtc > b.ReceivedUtc; });
    // The window shows the last day; keep a little more than that.
    const QDateTime limit = TheClock().NowUtc().addSecs(-2 * kRecentSeconds);
    while (bulletins_.size() > kKeptBulletins ||
           (bulletins_.size() > 1 && bulletins_.last().ReceivedUtc < limit))
        bulletins_.removeLast();
}

QByteArray WarningBoard::SnapshotHeading() const
{
    const Heading& head = snapshot_.Head;
    if (!head.Present())
        return {};
    return head.Type + ' ' + head.Office + ' ' + head.Time +
           (head.Bbb.isEmpty() ? QByteArray() : ' ' + head.Bbb);
}

Freshness WarningBoard::State() const
{
    const QDateTime now = TheClock().NowUtc();
    if (!hasSnapshot_ || !snapshotUtc_.isValid() || snapshotUtc_.secsTo(now) > kUnknownAfterSeconds)
        return Freshness::Unknown;
    const qint64 grace = ReceptionHealth::kGraceMinutes * 60;
    for (const QDateTime& slot :
         health_.SlotsBetween(kWodl45, snapshotUtc_.addSecs(kSlotLeadSeconds), now.addSecs(-grace))) {
        if (health_.AttachedThrough(slot, slot.addSecs(grace)))
            return Freshness::Overdue;
    }
    return Freshness::Current;
}

QDateTime WarningBoard::NextExpectedUtc() const
{
    return health_.NextSlot(kWodl45, TheClock().NowUtc());
}

QList<WarningBulletin> WarningBoard::RecentWarningBulletins() const
{
    // By the bulletin's own time where it has one: the memory read-out brings
    // old ones with a reception time of now.
    const QDateTime limit = TheClock().NowUtc().addSecs(-kRecentSeconds);
    QList<WarningBulletin> recent;
    for (const WarningBulletin& b : bulletins_) {
        if ((b.IssuedUtc.isValid() ? b.IssuedUtc : b.ReceivedUtc) >= limit)
            recent.append(b);
    }
    return recent;
}

void WarningBoard::SetReceiverAttached(bool attached)
{
    Settle();
    health_.SetAttached(attached, TheClock().NowUtc());
    Publish();
}

void WarningBoard::Tick()
{
    Settle();
    // Counting the missed slots is the dearest look: once a tick, not per bulletin.
    const int missed = TotalMissed(health_);
    const bool missedChanged = missed != lastMissed_;
    lastMissed_ = missed;
    // Missed slots drop out of the day's window: dismissed ones with them.
    missedDismissed_ = std::min(missedDismissed_, missed);
    if (State() != lastState_ || ComputeAlarms() != lastAlarms_ || missedChanged)
        Publish();
}

QList<TypeHealth> WarningBoard::MissedReception() const
{
    QList<TypeHealth> missed;
    int total = 0;
    for (const TypeHealth& h : health_.Report(TheClock().NowUtc())) {
        if (h.Missed > 0)
            missed.append(h);
        total += h.Missed;
    }
    return total > missedDismissed_ ? missed : QList<TypeHealth>();
}

void WarningBoard::DismissMissedReception()
{
    missedDismissed_ = TotalMissed(health_);
    emit Changed();
}

QList<Alarm> WarningBoard::ComputeAlarms() const
{
    QList<Alarm> alarms;
    if (settled_ && State() == Freshness::Unknown) {
        const QByteArray key = StaleKey(hasSnapshot_ ? snapshotUtc_ : QDateTime());
        if (ackedStale_ != key)
            alarms.append({Alarm::Kind::StateUnknown, key, {}, Status::Unknown, Level::Unknown, {}});
    }
    // An old snapshot's warnings are no news: the unknown state above is.
    if (hasSnapshot_ && State() != Freshness::Unknown) {
        for (const AreaRow& row : rows_) {
            if (row.State == Status::None || !IsMine(row.Id))
                continue;
            const auto acked = ackedAreas_.constFind(row.Id);
            if (acked != ackedAreas_.cend() && (acked->Issue.isEmpty() || acked->Issue == row.Issue) &&
                Covers(acked->Rank, LevelRank(row.State, row.Strength)))
                continue;
            alarms.append(
                {Alarm::Kind::AreaWarning, row.Id, row.Id, row.State, row.Strength, row.Text, row.CutOff});
        }
    }
    for (const WarningBulletin& b : RecentWarningBulletins()) {
        if (!ackedBulletins_.contains(b.Key))
            alarms.append({Alarm::Kind::WarningBulletin,
                           b.Key,
                           {},
                           Status::Unknown,
                           Level::Unknown,
                           b.Text,
                           false,
                           std::max(0, MessageTypes::OfHeading(b.Type)),
                           b.IssuedUtc.isValid() ? b.IssuedUtc : b.ReceivedUtc});
    }
    // The worst first; among equals my areas before the rest (all are mine
    // until the user picks), then the board's own order.
    std::stable_sort(alarms.begin(), alarms.end(), [this](const Alarm& a, const Alarm& b) {
        const int da = Danger(a);
        const int db = Danger(b);
        if (da != db)
            return da > db;
        return IsMine(a.AreaId) && !IsMine(b.AreaId);
    });
    return alarms;
}

void WarningBoard::Acknowledge(const QByteArray& key)
{
    for (const Alarm& alarm : ActiveAlarms()) {
        if (alarm.Key != key)
            continue;
        switch (alarm.What) {
        case Alarm::Kind::AreaWarning:
            for (const AreaRow& row : rows_) {
                if (row.Id == alarm.AreaId)
                    ackedAreas_.insert(alarm.AreaId, {LevelRank(alarm.State, alarm.Strength), row.Issue});
            }
            break;
        case Alarm::Kind::StateUnknown:
            ackedStale_ = alarm.Key;
            break;
        case Alarm::Kind::WarningBulletin:
            ackedBulletins_.append(alarm.Key);
            while (ackedBulletins_.size() > kKeptBulletinAcks)
                ackedBulletins_.removeFirst();
            break;
        }
    }
    SaveAcks();
    Publish();
}

void WarningBoard::AcknowledgeAll()
{
    const QList<Alarm> alarms = ActiveAlarms(); // each Acknowledge publishes anew
    for (const Alarm& alarm : alarms)
        Acknowledge(alarm.Key);
}

QList<AreaRow> WarningBoard::Cancellations() const
{
    QList<AreaRow> cancelled;
    if (cancellationsDismissed_)
        return cancelled;
    for (const AreaRow& row : rows_) {
        if (row.Delta == Change::Cancelled && IsMine(row.Id))
            cancelled.append(row);
    }
    return cancelled;
}

void WarningBoard::DismissCancellations()
{
    if (cancellationsDismissed_)
        return;
    cancellationsDismissed_ = true;
    emit Changed();
}

void WarningBoard::SetMyAreas(const QSet<QByteArray>& ids)
{
    picked_ = true;
    mine_ = ids;
    QList<QByteArray> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    const QString value = sorted.isEmpty() ? kNoArea : QString::fromLatin1(sorted.join(','));
    kMyAreasSetting.Write(value);
    Publish();
}

void WarningBoard::ForgetMyAreas()
{
    picked_ = false;
    mine_.clear();
    kMyAreasSetting.Remove();
    Publish();
}

void WarningBoard::SetRepeatMinutes(int minutes)
{
    repeatMinutes_ = std::clamp(minutes, 1, 24 * 60);
    kRepeatSetting.Write(repeatMinutes_);
    emit Changed();
}

void WarningBoard::Publish(bool mayRing)
{
    lastState_ = State();
    const QList<Alarm> after = ComputeAlarms();
    bool rang = false;
    for (const Alarm& alarm : after)
        rang |= mayRing && !lastAlarms_.contains(alarm);
    lastAlarms_ = after;
    emit Changed();
    if (rang)
        emit Rang();
}

void WarningBoard::LoadSettings()
{
    if (kMyAreasSetting.IsStored()) {
        picked_ = true;
        const QString value = kMyAreasSetting.Read();
        if (value != kNoArea) {
            for (const QByteArray& id : value.toLatin1().split(','))
                if (!id.isEmpty())
                    mine_.insert(id);
        }
    }
    // "AREA=rank@issue"; "AREA=rank" from before issues were kept.
    for (const QByteArray& item : kAcksSetting.Read().toLatin1().split(';')) {
        const qsizetype eq = item.indexOf('=');
        const qsizetype at = item.indexOf('@', eq + 1);
        bool ok = false;
        const int rank = eq > 0 ? item.mid(eq + 1, at < 0 ? -1 : at - eq - 1).toInt(&ok) : 0;
        if (ok)
            ackedAreas_.insert(item.left(eq), {rank, at < 0 ? QByteArray() : item.mid(at + 1)});
    }
    for (const QByteArray& item : kBulletinAcksSetting.Read().toLatin1().split(';'))
        if (!item.isEmpty())
            ackedBulletins_.append(item);
    if (kStaleAckSetting.IsStored())
        ackedStale_ = kStaleAckSetting.Read().toLatin1();
    const int minutes = kRepeatSetting.Read();
    if (minutes > 0)
        repeatMinutes_ = std::min(minutes, 24 * 60);
}

void WarningBoard::SaveAcks() const
{
    QList<QByteArray> items;
    for (auto it = ackedAreas_.cbegin(); it != ackedAreas_.cend(); ++it)
        items.append(it.key() + '=' + QByteArray::number(it->Rank) +
                     (it->Issue.isEmpty() ? QByteArray() : '@' + it->Issue));
    std::sort(items.begin(), items.end());
    auto write = [](const StoredSetting<QString>& setting, const QByteArray& text) {
        if (text.isEmpty())
            setting.Remove();
        else
            setting.Write(QString::fromLatin1(text));
    };
    write(kAcksSetting, items.join(';'));
    write(kBulletinAcksSetting, ackedBulletins_.join(';'));
    write(kStaleAckSetting, ackedStale_);
}

} // namespace warnings
