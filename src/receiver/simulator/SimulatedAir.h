#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRandomGenerator>

#include <deque>

// What the receiver hears from the air, and when: bulletins scheduled by
// hand, and the demo's endless broadcasts picked by a seeded generator.
class SimulatedAir
{
public:
    // The pace of a teleprinter broadcast.
    static constexpr double kTeleprinterCharsPerSecond = 6.6;

    // A bulletin on the air from startMs to endMs, in its wire form.
    struct Reception
    {
        QByteArray message;
        qint64 startMs = 0;
        qint64 endMs = 0;
        bool started = false;
    };
    // Something that happened on the air: a reception began, or ended with
    // its bulletin heard whole.
    struct Event
    {
        bool heard = false; // false: it began
        Reception reception;
    };

    explicit SimulatedAir(quint32 seed) : random_(seed) {}

    void Schedule(const QByteArray& message, qint64 startMs, qint64 durationMs);
    // Bulletins of the stock, one after the other from nowMs on, each on the
    // air for 20 to 40 s. With a valid startUtc each repeat gets a fresh
    // serial number and the date-time group of its end.
    void StartDemo(const QList<QByteArray>& stock, const QDateTime& startUtc, qint64 nowMs);
    static QByteArray Restamp(const QByteArray& message, int serial, const QDateTime& utc);

    // What happened up to nowMs, in order.
    QList<Event> Advance(qint64 nowMs);
    // When the air next changes by itself (infinity: never).
    double NextEventMs() const;
    // The receptions under way.
    QList<Reception> OnAir(qint64 nowMs) const;

    // The part of a reception a teleprinter gets through from fromMs to its
    // end.
    static QByteArray LiveTextOf(const Reception& r, qint64 fromMs);
    // The heading: the start of line 2 of a bulletin.
    static QByteArray HeadingOf(const QByteArray& message);

private:
    void ScheduleNextDemoBroadcast(qint64 afterMs);

    QRandomGenerator random_;
    std::deque<Reception> receptions_;
    bool demo_ = false;
    QList<QByteArray> demoStock_;
    QDateTime demoStartUtc_;
    qint64 demoStartMs_ = 0;
    int demoSerial_ = 200;
};
