#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTime>

namespace warnings {

// How a bulletin reached the program.
enum class Arrival {
    Live,    // as a new message, while the receiver was attached
    ReadOut, // only with a read-out of the receiver's memory
    Archive, // from the archive at start
};

// What the catalogue's broadcast times say about the reception of one type.
struct TypeHealth
{
    int Type = 0;
    QByteArray Heading;
    QList<QTime> Slots; // UTC; empty for a type without times ("---"), which is never missed
    QDateTime LastUtc;  // reception of the newest one; invalid: none yet
    int Missed = 0;     // slots of the last 24 h passed while attached with nothing live
    int Late = 0;       // of the last 24 h, came only with a read-out
};

// Reception per type against the catalogue's times, so a failing antenna
// shows before the next warning slot.
class ReceptionHealth
{
public:
    // A slot counts as served by what arrives from this long before it...
    static constexpr int kLeadMinutes = 15;
    // ...to this long after it.
    static constexpr int kGraceMinutes = 20;

    ReceptionHealth();

    void Note(const QByteArray& type, Arrival arrival, const QDateTime& receivedUtc);
    void SetAttached(bool attached, const QDateTime& nowUtc);
    bool Attached() const;
    // Whether the receiver was attached all the time from..to.
    bool AttachedThrough(const QDateTime& from, const QDateTime& to) const;

    // Every type of the catalogue, as of now.
    QList<TypeHealth> Report(const QDateTime& nowUtc) const;
    TypeHealth ReportFor(const QByteArray& type, const QDateTime& nowUtc) const;

    // The slots of a type in (from, to], in order.
    QList<QDateTime> SlotsBetween(const QByteArray& type, const QDateTime& from, const QDateTime& to) const;
    QDateTime NextSlot(const QByteArray& type, const QDateTime& afterUtc) const;

    // "05:05h, 06:05h" as times; nothing for "---".
    static QList<QTime> ParseSlots(const char* text);

private:
    struct Arrivals
    {
        QList<qint64> live;    // ms since the epoch, the last 48 h
        QList<qint64> readOut; // the same
        QDateTime last;
    };
    struct Span
    {
        QDateTime from;
        QDateTime to; // invalid: still attached
    };
    QList<QByteArray> types_; // index: the catalogue's type
    QList<QList<QTime>> slots_;
    QHash<QByteArray, Arrivals> arrivals_;
    QList<Span> attached_;
};

} // namespace warnings
