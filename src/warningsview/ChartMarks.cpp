/*
 * Builds one chart mark for each board row that the gazetteer can place. Each mark gets a
 * translated name, a position, a three-way state, a severity rank and a status text. When the
 * board's freshness is Unknown, every row counts as unknown, so its severity is -1, no gust figure
 * is set and its text comes from the last-known wording.
 */
#include "warningsview/ChartMarks.h"

#include "bulletins/Gazetteer.h"
#include "platform/Clock.h"
#include "warningsview/WarningsWords.h"

using bulletins::Level;
using bulletins::Status;

QList<WarningMark> ChartMarks(const warnings::WarningBoard& board)
{
    QList<WarningMark> marks;
    // A snapshot too old to trust shows every area as unknown.
    const bool stale = board.State() == warnings::Freshness::Unknown;
    const QDateTime now = TheClock().NowUtc();
    for (const warnings::AreaRow& row : board.Rows()) {
        // A row whose id has no gazetteer place has no position to draw, so it gets no mark.
        const bulletins::Place* place = bulletins::FindPlace(row.Id);
        if (!place)
            continue;
        WarningMark mark;
        mark.name = WarnWord::AreaName(row.Id);
        mark.position = GeoPoint{place->Latitude, place->Longitude};
        const Status state = stale ? Status::Unknown : row.State;
        mark.state = state == Status::None      ? WarningMark::State::None
                     : state == Status::Warning ? WarningMark::State::Warning
                                                : WarningMark::State::Unknown;
        const int rank = warnings::LevelRank(state, row.Strength);
        // Only a warning gets a rank. A rank outside 1 to 4 gives -1, as every other state does.
        mark.severity = state == Status::Warning && rank >= 1 && rank <= 4 ? rank : -1;
        mark.level = WarnWord::ShownUnknown(row, stale) && row.KnownUtc.isValid()
                         ? WarnWord::RowStatus(row, stale, now)
                         : WarnWord::StatusWord(state, row.Strength);
        if (state == Status::Warning && row.Mean)
            mark.level += QStringLiteral(", Bft ") + WarnWord::Figure(row.Mean, row.CutOff);
        if (state == Status::Warning)
            mark.gustBft = row.Gust;
        mark.mine = board.IsMine(row.Id);
        marks.append(mark);
    }
    return marks;
}
