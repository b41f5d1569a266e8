#pragma once

#include "chart/ForecastLayer.h"
#include "chart/StationPlot.h"
#include "chart/WarningLayer.h"
#include "geo/LandData.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <memory>
#include <vector>

// What the chart draws from bulletin texts: the ship reports as plots, the
// newest point forecast, the warning status. Used where no store runs (the
// command line tool).
struct BulletinLayers
{
    std::vector<StationPlot> plots;
    ForecastSet forecast;
    QList<WarningMark> warnings;
};

// texts: each a bulletin's bytes with the time it was received (which
// settles the day-of-month times in it). land, when given, checks the ship
// reports' positions as the program's store does. The warnings are left to
// the caller (the board reads them).
BulletinLayers ReadBulletinLayers(const QList<QPair<QByteArray, QDateTime>>& texts,
                                  std::shared_ptr<const LandData> land = nullptr);
