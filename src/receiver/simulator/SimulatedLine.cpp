/*
 * Delivers queued bytes to a reader over time, as a series of bursts that each arrive byte by byte
 * from a start time at a fixed rate, or all at once, measured on the given clock. Queue chains the
 * bursts so that each one starts no earlier than the one before it ends. Available and Take look
 * at how much of each burst has arrived by now. Read alternates Take with sleeping on the clock. A
 * byte budget set by DieAfter is used up by Take, and when it reaches zero the line dies and
 * everything queued is cleared.
 */
#include "receiver/simulator/SimulatedLine.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
} // namespace

// Counts the bytes that have arrived by now, capped at the burst's size. The small epsilon keeps a
// byte that arrives exactly at now from being lost to floating-point rounding. Example: startMs
// 100 at 46.08 bytes/ms, now 101 gives floor(46.08) = 46.
qsizetype SimulatedLine::Burst::Arrived(double now) const
{
    if (now < startMs)
        return 0;
    if (bytesPerMs <= 0)
        return data.size();
    const double n = std::floor((now - startMs) * bytesPerMs + 1e-9);
    return static_cast<qsizetype>(std::min<double>(n, static_cast<double>(data.size())));
}

// The inverse of Arrived: the time at which count bytes have arrived. An unpaced burst has all its
// bytes at startMs. Example: 92 bytes at 46.08 bytes/ms take about 2 ms.
double SimulatedLine::Burst::TimeOf(qsizetype count) const
{
    if (bytesPerMs <= 0 || count <= 0)
        return startMs;
    return startMs + static_cast<double>(count) / bytesPerMs;
}

double SimulatedLine::Now() const
{
    return static_cast<double>(clock_.NowMs());
}

void SimulatedLine::Queue(Burst burst)
{
    // An empty burst is dropped, because its start time would otherwise still hold back the bursts
    // queued after it.
    if (burst.data.isEmpty())
        return;
    // One line: a burst starts when the one before it has gone through.
    if (!out_.empty())
        burst.startMs = std::max(burst.startMs, out_.back().EndMs());
    out_.push_back(std::move(burst));
}

void SimulatedLine::Send(const QByteArray& bytes, int delayMs)
{
    Burst b;
    b.data = bytes;
    b.startMs = Now() + delayMs;
    b.bytesPerMs = paced_ ? kLineBytesPerMs : 0;
    Queue(std::move(b));
}

void SimulatedLine::SendLive(const QByteArray& bytes, double charsPerSecond, double startMs)
{
    Burst b;
    b.data = bytes;
    b.startMs = startMs;
    // Unlike Send, the start is an absolute time and the pace is the caller's. A charsPerSecond of
    // 0 gives bytesPerMs 0, so the text arrives all at once.
    b.bytesPerMs = charsPerSecond / 1000.0;
    b.live = true;
    Queue(std::move(b));
}

void SimulatedLine::StopLive()
{
    // Cuts every live burst down to what has arrived by now, so bytes still on their way never
    // come. A burst already read to its end is removed; one with arrived but unread bytes stays
    // until Take drains it.
    const double now = Now();
    for (auto it = out_.begin(); it != out_.end();) {
        if (it->live) {
            it->data.truncate(it->Arrived(now));
            if (it->taken >= it->data.size()) {
                it = out_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void SimulatedLine::Die()
{
    dead_ = true;
    // A budget of -1 stops Available and Take from limiting by budget, and the queued bytes are
    // discarded.
    budget_ = -1;
    out_.clear();
}

void SimulatedLine::DieWhenSpent()
{
    // Take dies on a zero budget only while some burst is queued. This lets a zero budget kill an
    // empty line as well.
    if (budget_ == 0)
        Die();
}

void SimulatedLine::Revive()
{
    dead_ = false;
    // Lifts the dead state and any remaining budget. Bytes that Die discarded do not come back.
    budget_ = -1;
}

qsizetype SimulatedLine::Available() const
{
    const double now = Now();
    qsizetype n = 0;
    for (const Burst& b : out_)
        n += b.Arrived(now) - b.taken;
    // Capped because no more than the budget can ever be read.
    if (budget_ >= 0)
        n = std::min<qsizetype>(n, budget_);
    return n;
}

double SimulatedLine::NextArrival() const
{
    // Only the first burst with unread bytes counts, because bursts are in arrival order and Take
    // drains them from the front.
    for (const Burst& b : out_)
        if (b.taken < b.data.size())
            return b.TimeOf(b.taken + 1);
    return kNever;
}

qsizetype SimulatedLine::Take(quint8* buffer, qsizetype count)
{
    const double now = Now();
    qsizetype done = 0;
    // Stops at a burst that has not fully arrived, so later bursts are never read ahead of it.
    while (done < count && !out_.empty()) {
        Burst& b = out_.front();
        qsizetype ready = b.Arrived(now) - b.taken;
        if (budget_ >= 0)
            ready = std::min<qsizetype>(ready, budget_);
        const qsizetype n = std::min(ready, count - done);
        std::memcpy(buffer + done, b.data.constData() + b.taken, static_cast<size_t>(n));
        b.taken += n;
        done += n;
        // A zero budget kills the line in the middle of the copy; the bytes already copied are
        // still returned.
        if (budget_ >= 0) {
            budget_ -= n;
            if (budget_ == 0) {
                Die();
                break;
            }
        }
        if (b.taken < b.data.size())
            break; // the rest is still on the line
        out_.pop_front();
    }
    return done;
}

qsizetype SimulatedLine::Read(quint8* buffer, qsizetype count, quint32 timeoutMs,
                              const std::function<double()>& advance)
{
    // Each pass catches the world up with the clock, takes what has arrived, and then sleeps until
    // the earlier of the next byte and the next event. With a time-out of 0 the deadline is now,
    // so Read returns what has already arrived without sleeping.
    const double deadline = Now() + timeoutMs;
    qsizetype done = 0;
    for (;;) {
        const double nextEvent = advance();
        done += Take(buffer + done, count - done);
        if (done == count || dead_)
            break;
        const double now = Now();
        const double next = std::min(NextArrival(), nextEvent);
        if (next > deadline) {
            if (deadline > now)
                clock_.Sleep(static_cast<int>(std::ceil(deadline - now)));
            // One last advance and Take at the deadline, so bytes that arrive exactly at the
            // time-out are still delivered.
            advance();
            done += Take(buffer + done, count - done);
            break;
        }
        // At least 1 ms, so the loop cannot spin without the clock moving.
        clock_.Sleep(std::max(1, static_cast<int>(std::ceil(next - now))));
    }
    return done;
}
