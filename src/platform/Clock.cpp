/*
 * Supplies the system clock and the way to swap it. Monotonic times come from one shared timer
 * started at first use. TheClock returns whichever clock SetClock last chose, or the shared
 * SystemClock when none is set.
 */
#include "Clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
QElapsedTimer& Monotonic()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

SystemClock& DefaultClock()
{
    static SystemClock clock;
    return clock;
}

Clock* currentClock = nullptr;
} // namespace

// Each SystemClock counts from its own construction, so its NowMs starts near zero.
SystemClock::SystemClock() : start_(Monotonic().elapsed()) {}

void SystemClock::Sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

qint64 SystemClock::NowMs() const
{
    return Monotonic().elapsed() - start_;
}

QDateTime SystemClock::NowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

Clock& TheClock()
{
    return currentClock ? *currentClock : DefaultClock();
}

void SetClock(Clock* clock)
{
    currentClock = clock;
}
