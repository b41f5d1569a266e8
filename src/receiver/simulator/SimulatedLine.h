#pragma once

#include <QByteArray>

#include <deque>
#include <functional>

class Clock;

// The line from the receiver to the computer: bytes on their way, arriving
// over time at the line's pace, read within a time-out. Time comes from the
// clock it is given.
class SimulatedLine
{
public:
    // 460800 baud at ten bits a byte.
    static constexpr double kLineBytesPerMs = 46.08;

    explicit SimulatedLine(Clock& clock) : clock_(clock) {}

    double Now() const;
    // false: replies arrive all at once.
    void SetPaced(bool paced) { paced_ = paced; }

    // A reply, from now + delayMs on, after whatever is still on the line.
    void Send(const QByteArray& bytes, int delayMs);
    // Text from startMs on at charsPerSecond (the live stream).
    void SendLive(const QByteArray& bytes, double charsPerSecond, double startMs);
    // The live stream stops; what already went over the line stays readable.
    void StopLive();
    void Clear() { out_.clear(); }

    // The line goes dead after count more bytes (-1: never); Dead() tells
    // once it has. A line with nothing left to deliver dies when it is next
    // read or asked how much waits.
    void DieAfter(qint64 count) { budget_ = count; }
    bool Dead() const { return dead_; }
    void DieWhenSpent();
    void Revive();

    // Bytes that have arrived and wait to be read.
    qsizetype Available() const;
    // Waits until count bytes have arrived, the time-out has run out or the
    // line died. Before every look, advance lets the rest of the world catch
    // up with the clock and says when it next changes by itself.
    qsizetype Read(quint8* buffer, qsizetype count, quint32 timeoutMs,
                   const std::function<double()>& advance);

private:
    // A run of bytes arriving from startMs on at bytesPerMs (0: all at once).
    struct Burst
    {
        QByteArray data;
        double startMs = 0;
        double bytesPerMs = 0;
        qsizetype taken = 0;
        bool live = false;
        qsizetype Arrived(double now) const;
        double TimeOf(qsizetype count) const; // when count bytes have arrived
        double EndMs() const { return TimeOf(data.size()); }
    };

    void Queue(Burst burst);
    void Die();
    double NextArrival() const;
    qsizetype Take(quint8* buffer, qsizetype count);

    Clock& clock_;
    bool paced_ = true;
    std::deque<Burst> out_;
    qint64 budget_ = -1;
    bool dead_ = false;
};
