#include "briefing/BriefingSources.h"

#include "history/HistoryReader.h"

namespace briefing {

bool SourcesFromHistory(THistoryReader& reader, const QDateTime& nowUtc, QList<Source>& sources)
{
    // message types: 4 FQEN50, 5 FQEN51, 7 point forecasts (FQEW57), 16 WODL45
    const struct
    {
        int type;
        int issues;
    } wanted[] = {{16, 12}, {4, 4}, {5, 4}, {7, 4}};
    for (const auto& w : wanted) {
        HistoryFilter filter;
        filter.Types = {w.type};
        if (nowUtc.isValid())
            filter.FromUtc = nowUtc.addDays(-3);
        QList<HistoryEntry> page;
        if (!reader.Search(filter, 0, w.issues, page))
            return false;
        for (const HistoryEntry& e : std::as_const(page))
            sources.append({e.Text, e.LastReceivedUtc});
    }
    return true;
}

} // namespace briefing
