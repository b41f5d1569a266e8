#pragma once

// The plot of a real ship report as the program makes it: the observation
// record, turned into a plot.
#include "chart/ShipPlots.h"
#include "observations/ObservationBuilder.h"

#include <QByteArray>
#include <QDate>

#include <optional>

// month: the month the report's day falls in (received at its last minute).
inline std::optional<StationPlot> ReadShipForTest(const QByteArray& report,
                                                  const QDate& month = QDate(2026, 9, 1))
{
    const QDateTime received(QDate(month.year(), month.month(), month.daysInMonth()), QTime(23, 59), Qt::UTC);
    return PlotOfObservation(ObservationFromReport(report.simplified().replace("=", ""), received));
}
