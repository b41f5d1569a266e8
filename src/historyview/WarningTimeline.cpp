/*
 * Turns stored WODL45 bulletins into a grid. The rows are the gazetteer's places except forecast
 * sea areas. There is one column per bulletin, read with ReadWodl45 and sorted by issue time,
 * holding one cell per row.
 */
#include "historyview/WarningTimeline.h"

#include <algorithm>

WarningTimeline WarningTimelineOf(const QList<HistoryEntry>& entries)
{
    using namespace bulletins;
    WarningTimeline timeline;
    for (const Place& place : Gazetteer()) {
        if (place.Kind != PlaceKind::ForecastSeaArea)
            timeline.Places.append(&place);
    }
    for (const HistoryEntry& entry : entries) {
        // Without a first reception time, the issue time is given to the reader as the time
        // received.
        const QDateTime received =
            entry.FirstReceivedUtc.isValid() ? entry.FirstReceivedUtc : entry.IssuedUtc;
        const Wodl45Reading reading = ReadWodl45(QByteArrayView(entry.Text), received);
        WarningTimeline::Column column;
        column.IssuedUtc = entry.IssuedUtc.isValid() ? entry.IssuedUtc : received;
        column.Heading = entry.Heading;
        // Each column gets one cell per place with the Cell defaults, so a place the reading does
        // not mention stays unknown.
        column.Cells.resize(timeline.Places.size());
        auto put = [&](const Place* where, Status state, Level strength) {
            // Places are matched by pointer, so a reading for a place that has no row, such as a
            // forecast sea area, is dropped.
            const qsizetype at = timeline.Places.indexOf(where);
            if (at >= 0)
                column.Cells[at] = {state, strength};
        };
        for (const SeaAreaReading& area : reading.Sea)
            put(area.Where, area.State, area.Strength);
        for (const CoastReading& coast : reading.Coasts) {
            for (const SectionReading& section : coast.Sections)
                put(section.Where, section.State, section.Strength);
        }
        timeline.Columns.append(column);
    }
    // A stable sort, so bulletins with the same issue time keep their input order.
    std::stable_sort(timeline.Columns.begin(), timeline.Columns.end(),
                     [](const auto& a, const auto& b) { return a.IssuedUtc < b.IssuedUtc; });
    return timeline;
}
