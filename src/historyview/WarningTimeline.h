#pragma once

#include "bulletins/Wodl45.h"
#include "history/HistoryReader.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The warning status of every sea area and coast section through the stored
// WODL45 bulletins: one column per bulletin, oldest first; one row per place
// in the gazetteer's order. What a bulletin could not be read for is
// unknown, never none.
struct WarningTimeline
{
    struct Cell
    {
        bulletins::Status State = bulletins::Status::Unknown;
        bulletins::Level Strength = bulletins::Level::Unknown;
    };
    struct Column
    {
        QDateTime IssuedUtc; // the bulletin's time; its first reception where it has none
        QString Heading;
        QList<Cell> Cells; // one per place
    };
    QList<const bulletins::Place*> Places;
    QList<Column> Columns;
};

// entries: stored WODL45 bulletins with their text, in any order.
WarningTimeline WarningTimelineOf(const QList<HistoryEntry>& entries);
