#pragma once

// A test's own reading of the few groups of a ship report that a plot needs
// (position, wind, temperatures, pressure, tendency, cloud cover, waves), so
// the drawing can be tested on real reports on its own.
#include "chart/StationPlot.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <optional>

inline std::optional<StationPlot> ReadShipForTest(const QByteArray& report,
                                                  const QDate& month = QDate(2026, 9, 1))
{
    QList<QByteArray> g = report.simplified().replace('=', ' ').split(' ');
    g.removeAll(QByteArray());
    if (g.size() < 6 || !g[2].startsWith("99") || g[1].size() != 5 || g[3].size() != 5 || g[5].size() != 5)
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    StationPlot p;
    p.callSign = QString::fromLatin1(g[0]);
    const int day = g[1].left(2).toInt(&ok1);
    const int hour = g[1].mid(2, 2).toInt(&ok2);
    if (ok1 && ok2 && day >= 1 && day <= 31 && hour < 24)
        p.timeUtc = QDateTime(QDate(month.year(), month.month(), day), QTime(hour, 0), Qt::UTC);
    const char iw = g[1].at(4);
    const double lat = g[2].mid(2).toInt(&ok1) / 10.0;
    const int quadrant = g[3].left(1).toInt(&ok2);
    const double lon = g[3].mid(1).toInt(&ok3) / 10.0;
    if (!ok1 || !ok2 || !ok3)
        return std::nullopt;
    p.position = {quadrant == 3 || quadrant == 5 ? -lat : lat, quadrant == 5 || quadrant == 7 ? -lon : lon};
    p.raw = report;
    p.lines = {QStringLiteral("(decoded lines)")};
    const QByteArray& wind = g[5];
    if (wind.at(0) != '/')
        p.cloudOktas = wind.at(0) - '0';
    bool okDir = false, okSpeed = false;
    const int dd = wind.mid(1, 2).toInt(&okDir);
    const int ff = wind.mid(3, 2).toInt(&okSpeed);
    if (okDir && dd == 0 && okSpeed && ff == 0)
        p.calm = true;
    else if (okDir && dd == 99)
        p.windVariable = true;
    else if (okDir && dd >= 1 && dd <= 36)
        p.windDirection = dd * 10;
    if (okSpeed)
        p.windKnots = ToKnots(ff, iw == '0' || iw == '1');
    bool section2 = false;
    for (int i = 6; i < g.size(); ++i) {
        const QByteArray& x = g[i];
        if (x.startsWith("222")) { // 222Dsvs opens section 2
            section2 = true;
            continue;
        }
        if (x == "333" || x.size() != 5)
            break;
        if (x.contains('/'))
            continue; // not reported
        bool ok = false;
        if (section2) {
            const int hw = x.mid(3, 2).toInt(&ok);
            if (x.at(0) == '2' && ok)
                p.waveHeightM = hw * 0.5;
            continue;
        }
        const int v = x.mid(2).toInt(&ok);
        const double sign = x.at(1) == '1' ? -1 : 1;
        if (x.at(0) == '1' && ok)
            p.airTempC = sign * v / 10.0;
        else if (x.at(0) == '2' && ok && x.at(1) != '9')
            p.dewPointC = sign * v / 10.0;
        else if (x.at(0) == '4' && x.mid(1).toInt(&ok) >= 0 && ok) {
            const int pppp = x.mid(1).toInt();
            p.pressureHpa = (pppp < 5000 ? 10000 + pppp : pppp) / 10.0;
        } else if (x.at(0) == '5' && ok) {
            p.tendencyCode = x.at(1) - '0';
            p.tendencyHpa = (p.tendencyCode >= 5 ? -1 : 1) * v / 10.0;
        }
    }
    return p;
}
