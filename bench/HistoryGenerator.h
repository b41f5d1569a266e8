/*
 * Yields an endless stream of made-up bulletins for filling a history. The constructor files each
 * demo text under the type named on its second line, then builds one day's broadcast slots sorted
 * by time. Next walks those slots and rolls to the following day after the last one. Make rebuilds
 * the template's heading for the slot's time and pads its body with varied lines and filler
 * sentences. One seeded generator supplies every random draw.
 */
#pragma once

// Bulletins as the broadcast schedule brings them, for the history's
// benchmarks: every type at its catalogue times (warnings now and then), the
// demo bulletins as templates with their figures changed, 1 to 4 KB each.
#include "history/History.h"
#include "platform/TextLines.h"
#include "store/WetterData.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QTime>

class HistoryGenerator
{
public:
    explicit HistoryGenerator(const QString& demoFolder, QDateTime start, quint32 seed = 7)
        : random_(seed), day_(start.toUTC().date())
    {
        for (const QString& name : QDir(demoFolder).entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            QFile file(demoFolder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> lines = SplitLines(file.readAll());
            if (lines.size() < 3)
                continue;
            const int type = TWetterData::TypeOfHeading(lines[1]);
            templates_[type == -1 ? kTypeCount : type].append(lines);
        }
        for (int type = 1; type <= kTypeCount; ++type) {
            for (const QString& t : QString::fromLatin1(TypeBroadcastTimes[type]).split(QLatin1Char(','))) {
                // A time with a trailing h, as in "04:30h", loses the h before it is parsed as
                // hh:mm, and entries that still don't parse are dropped.
                const QTime time = QTime::fromString(t.trimmed().chopped(t.trimmed().endsWith(u'h') ? 1 : 0),
                                                     QStringLiteral("hh:mm"));
                if (time.isValid())
                    schedule_.append({time, type});
            }
        }
        // The Baltic and North Sea warnings have no times: some days they come.
        schedule_.append({QTime(11, 0), 18});
        schedule_.append({QTime(12, 20), 19});
        // Next relies on this order: it moves to the next day only at the end of the list, so
        // issue times rise within a day.
        std::sort(schedule_.begin(), schedule_.end(),
                  [](const Slot& a, const Slot& b) { return a.time < b.time; });
        words_ = {"Boeen",     "Sturm",     "Nordwest", "Suedwest",  "abnehmend", "zunehmend", "Schauer",
                  "diesig",    "Nebel",     "Gewitter", "Seegang",   "Meter",     "Deutsche",  "Bucht",
                  "Skagerrak", "Fischer",   "Kattegat", "Utsira",    "Humber",    "Dover",     "Biskaya",
                  "Hoch",      "Tief",      "Trog",     "Front",     "ostwaerts", "spaeter",   "anfangs",
                  "Orkan",     "Starkwind", "Warnung",  "Aufhebung", "Ostsee",    "Nordsee",   "Kueste"};
        for (QByteArray& w : words_)
            w = w.toUpper();
    }

    IncomingBulletin Next()
    {
        for (;;) {
            if (slot_ >= schedule_.size()) {
                slot_ = 0;
                day_ = day_.addDays(1);
            }
            const Slot s = schedule_[slot_++];
            // Types without a template are passed over. Slots of types 18 and 19 are dropped when
            // the draw 0..9 is below 7, so each comes on about three days in ten. The draw is made
            // only for those two types.
            if (templates_[s.type].isEmpty() || ((s.type == 18 || s.type == 19) && random_.bounded(10) < 7))
                continue;
            return Make(s.type, QDateTime(day_, s.time, Qt::UTC));
        }
    }

    QDate Day() const { return day_; }

private:
    struct Slot
    {
        QTime time;
        int type;
    };

    IncomingBulletin Make(int type, const QDateTime& issued)
    {
        const QList<QList<QByteArray>>& choices = templates_[type];
        const QList<QByteArray>& base = choices[random_.bounded(int(choices.size()))];
        const QByteArray ttaaii = base[1].trimmed().left(6);
        // The new heading is the first six characters of the template's heading, then EDZW, then
        // the issue time as ddHHmm: an issue on the 1st at 06:00 gives "010600".
        const QByteArray heading = ttaaii + " EDZW " + issued.toString(QStringLiteral("ddHHmm")).toLatin1();
        QByteArray raw = "ZCZC " + QByteArray::number(random_.bounded(1000)) + "\r\n" + heading + "\r\n";
        // The target is 1024 + 0..3071, so 1024 to 4095 bytes. The inner loop stops adding lines
        // at the target, but each pass still ends with a sentence, so a bulletin can run a line
        // and a sentence past it.
        const int target = 1024 + random_.bounded(3072);
        while (raw.size() < target) {
            for (int i = 2; i < base.size() && raw.size() < target; ++i)
                raw += Vary(base[i]) + "\r\n";
            raw += Sentence() + "\r\n\r\n";
        }
        raw += "NNNN\r\n";
        IncomingBulletin b;
        b.Raw = raw;
        b.HeadingLine = heading;
        b.Type = type;
        b.Source = HistorySource::Live;
        b.ReceivedUtc = issued.addSecs(300 + random_.bounded(600));
        return b;
    }

    // Each digit is redrawn with a one-in-three chance, and it may come out the same. All other
    // characters stay, so the template's layout survives.
    QByteArray Vary(QByteArray line)
    {
        for (char& c : line) {
            if (c >= '0' && c <= '9' && random_.bounded(3) == 0)
                c = char('0' + random_.bounded(10));
        }
        return line;
    }

    QByteArray Sentence()
    {
        QByteArray s;
        const int n = 6 + random_.bounded(8);
        for (int i = 0; i < n; ++i) {
            s += words_[random_.bounded(int(words_.size()))];
            s += i % 4 == 3 ? " " + QByteArray::number(random_.bounded(12)) + ", " : " ";
        }
        return s.trimmed() + '.';
    }

    QRandomGenerator random_;
    QDate day_;
    QList<Slot> schedule_;
    int slot_ = 0;
    QHash<int, QList<QList<QByteArray>>> templates_;
    QList<QByteArray> words_;
};
