#include "briefing/BriefingSources.h"

#include "history/HistoryReader.h"

namespace briefing {

bool SourcesFromHistory(THistoryReader& reader, const QDateTime& nowUtc, QList<Source>& sources)
{
    // message types: 4 FQEN50, 5 FQEN51, 7 point forecasts (FQEW57), 16
    // WODL45, 20 ship reports (those of the last hours only)
    const struct
    {
        int type;
        int issues;
        qint64 backSecs;
    } wanted[] = {
        {16, 12, 3 * 86400}, {4, 4, 3 * 86400}, {5, 4, 3 * 86400}, {7, 4, 3 * 86400}, {20, 400, 8 * 3600}};
    for (const auto& w : wanted) {
        HistoryFilter filter;
        filter.Types = {w.type};
        if (nowUtc.isValid())
            filter.FromUtc = nowUtc.addSecs(-w.backSecs);
        QList<HistoryEntry> page;
        if (!reader.Search(filter, 0, w.issues, page))
            return false;
        for (const HistoryEntry& e : std::as_const(page))
            sources.append({e.Text, e.LastReceivedUtc});
    }
    return true;
}

} // namespace briefing
