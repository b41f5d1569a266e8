#pragma once

#include "geo/Mercator.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// One sea area or coast section as the warnings board sees it. The board
// fills these; the chart only draws them.
struct WarningMark
{
    enum class State { None, Warning, Unknown };
    QString name; // the English label
    GeoPoint position;
    State state = State::Unknown;
    int severity = -1;          // 1 strong wind, 2 gale, 3 storm, 4 hurricane; -1 level unknown
    QString level;              // the level as the board writes it ("Strong wind, Bft 7")
    std::optional<int> gustBft; // gusts of a warning, when the text names them
    bool mine = true;           // one of the user's areas
};

QColor WarningColour(const WarningMark& mark);

// Where each mark's point and label go. Areas under a warning or whose state
// is unknown always keep their labels; a quiet area's label gives way where
// it would cover another.
// Labels stay inside area and never overlap each other; they keep off the
// rectangles of avoid (the ship plots) where there is room elsewhere. A
// warning or unknown state with no room beside its point gets its label at
// the area's right edge, joined to the point by a line.
struct WarningPlacement
{
    int index = -1;
    QPointF point;
    QRectF label; // empty: no room
    QString text;
    bool atEdge = false; // the label stands at the area's edge
};
QList<WarningPlacement> PlaceWarnings(const MapFrame& frame, const QRectF& area,
                                      const QList<WarningMark>& marks, const QFont& font, double scale = 1.0,
                                      const QList<QRectF>& avoid = {});
// What the placed marks cover: ship plots keep their texts off it.
QList<QRectF> WarningObstacles(const QList<WarningPlacement>& placed, double scale = 1.0);

// A coloured point per area with its name and level.
void PaintWarnings(QPainter& painter, const QList<WarningPlacement>& placed, const QList<WarningMark>& marks,
                   const QFont& font, double scale = 1.0);
