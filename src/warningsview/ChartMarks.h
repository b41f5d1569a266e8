#pragma once

#include "chart/WarningLayer.h"
#include "warnings/WarningBoard.h"

// The board's areas as the chart draws them.
QList<WarningMark> ChartMarks(const warnings::WarningBoard& board);
