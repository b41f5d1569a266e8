/*
 * Keeps the bulletins scheduled on the air apart from any receiver. Schedule queues them in wire
 * form; Advance, called with the current time, marks them started and finished and hands these
 * changes back in order as events for the caller to act on. NextEventMs tells the caller when to
 * advance next, and OnAir with LiveTextOf give what a teleprinter would be printing. In demo mode
 * each finished broadcast schedules another, drawn at random from the stock and restamped to its
 * end time in UTC.
 */
#include "receiver/simulator/SimulatedAir.h"

#include "receiver/simulator/SimulatedReceiver.h"
#include "synop/SynopReports.h"

#include <algorithm>
#include <limits>

void SimulatedAir::Schedule(const QByteArray& message, qint64 startMs, qint64 durationMs)
{
    receptions_.push_back(
        {SimulatedReceiver::WireForm(message), startMs, startMs + std::max<qint64>(durationMs, 0)});
}

void SimulatedAir::StartDemo(const QList<QByteArray>& stock, const QDateTime& startUtc, qint64 nowMs)
{
    demo_ = true;
    demoStock_ = stock;
    demoStartUtc_ = startUtc;
    demoStartMs_ = nowMs;
    ScheduleNextDemoBroadcast(nowMs);
}

QByteArray SimulatedAir::Restamp(const QByteArray& message, int serial, const QDateTime& utc)
{
    QList<QByteArray> lines = SimulatedReceiver::WireForm(message).split('\n');
    for (QByteArray& line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    if (!lines.isEmpty() && lines[0].startsWith("ZCZC "))
        lines[0] = "ZCZC " + QByteArray::number(serial);
    if (lines.size() > 1) {
        QList<QByteArray> groups = lines[1].split(' ');
        if (groups.size() >= 3 && groups[2].size() == 6 &&
            std::all_of(groups[2].cbegin(), groups[2].cend(), [](char c) { return c >= '0' && c <= '9'; })) {
            groups[2] = utc.toString(QStringLiteral("ddHHmm")).toLatin1();
            lines[1] = groups.join(' ');
        }
    }
    // Ship reports in the body get the same time through RestampShipReports.
    return RestampShipReports(lines.join("\r\n"), utc);
}

void SimulatedAir::ScheduleNextDemoBroadcast(qint64 afterMs)
{
    if (demoStock_.isEmpty())
        return;
    QByteArray message = demoStock_.at(random_.bounded(static_cast<int>(demoStock_.size())));
    // One bulletin after the other, each on the air for 20 to 40 s.
    const qint64 duration = 20000 + random_.bounded(20001);
    if (demoStartUtc_.isValid()) {
        const QDateTime end = demoStartUtc_.addMSecs(afterMs + duration - demoStartMs_);
        message = Restamp(message, demoSerial_++, end);
    }
    Schedule(message, afterMs, duration);
}

QList<SimulatedAir::Event> SimulatedAir::Advance(qint64 nowMs)
{
    QList<Event> events;
    // By index: a heard demo broadcast schedules the next one, which may
    // begin at once.
    for (size_t i = 0; i < receptions_.size();) {
        Reception& r = receptions_[i];
        if (!r.started && nowMs >= r.startMs) {
            r.started = true;
            // The flag is false on a start and true on an end; a reception that starts and ends by
            // nowMs gives both in one call.
            events.append({false, r});
        }
        if (r.started && nowMs >= r.endMs) {
            events.append({true, r});
            // i stays put after the erase; a demo broadcast appended at the end is still visited
            // in this pass.
            receptions_.erase(receptions_.begin() + static_cast<std::ptrdiff_t>(i));
            if (demo_)
                ScheduleNextDemoBroadcast(nowMs);
            continue;
        }
        ++i;
    }
    return events;
}

double SimulatedAir::NextEventMs() const
{
    double next = std::numeric_limits<double>::infinity();
    // A started reception's next event is its end, one not yet started its start; infinity when
    // none is scheduled.
    for (const Reception& r : receptions_)
        next = std::min(next, static_cast<double>(r.started ? r.endMs : r.startMs));
    return next;
}

QList<SimulatedAir::Reception> SimulatedAir::OnAir(qint64 nowMs) const
{
    // Only receptions started and not yet over at nowMs.
    QList<Reception> now;
    for (const Reception& r : receptions_)
        if (r.started && r.endMs > nowMs)
            now.append(r);
    return now;
}

QByteArray SimulatedAir::LiveTextOf(const Reception& r, qint64 fromMs)
{
    const QByteArray wire = r.message + "\r\n";
    const auto charsAt = [&](qint64 ms) {
        return static_cast<qsizetype>(static_cast<double>(ms - r.startMs) * kTeleprinterCharsPerSecond /
                                      1000.0);
    };
    const qsizetype from = charsAt(std::max(fromMs, r.startMs));
    const qsizetype to = std::min(charsAt(r.endMs), wire.size());
    return from < to ? wire.mid(from, to - from) : QByteArray();
}

QByteArray SimulatedAir::HeadingOf(const QByteArray& message)
{
    const QList<QByteArray> lines = message.split('\n');
    if (lines.size() < 2)
        return {};
    return lines.at(1).trimmed().left(6);
}
