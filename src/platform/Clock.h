#pragma once

#include <QDateTime>
#include <QtGlobal>

// Every pause and every time-out of the receiver link goes through a Clock, so
// tests run on virtual time and never sleep for real.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual void Sleep(int ms) = 0;
    // Milliseconds on a monotonic scale; only differences mean anything.
    virtual qint64 NowMs() const = 0;
    // The wall-clock time in UTC: reception times, the age of a bulletin.
    virtual QDateTime NowUtc() const = 0;
};

class SystemClock final : public Clock
{
public:
    SystemClock();
    void Sleep(int ms) override;
    qint64 NowMs() const override;
    QDateTime NowUtc() const override;

private:
    qint64 start_;
};

// Virtual time: Sleep only moves the hands.
class VirtualClock final : public Clock
{
public:
    void Sleep(int ms) override
    {
        if (ms > 0)
            now_ += ms;
    }
    qint64 NowMs() const override { return now_; }
    // The wall clock moves with the hands, from a start the test may choose.
    QDateTime NowUtc() const override { return start_.addMSecs(now_); }
    void SetStartUtc(const QDateTime& start) { start_ = start.toUTC(); }
    void Advance(qint64 ms) { now_ += ms; }

private:
    qint64 now_ = 0;
    QDateTime start_ = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
};

// The clock the receiver link uses; the system clock unless a test or the
// program's start chose another one.
Clock& TheClock();
void SetClock(Clock* clock); // nullptr restores the system clock
