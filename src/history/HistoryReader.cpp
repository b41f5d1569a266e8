/*
 * Reads bulletins and their copies on a reader connection of its own. Search and Count parse the
 * user's text, look up compound words, then build the statement from WhereOf and FromOf: with any
 * full-text part the FTS table bulletin_text leads and ids are taken from its rowid, otherwise the
 * bulletins table is read alone. Open must come first; IsOpen only checks that a connection name
 * is held. The raw SQLite handle is shared with Interrupt under handleLock_, so another thread can
 * stop a running query.
 */
#include "history/HistoryReader.h"

#include "history/Database.h"
#include "history/Folding.h"
#include "history/Schema.h"
#include "history/SearchQuery.h"
#include "store/MessageTypes.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

bool IsWarningType(int type)
{
    return MessageTypes::IsWarning(type);
}

namespace {
QDateTime TimeOf(const QVariant& value)
{
    // Times are stored as seconds since the epoch in UTC; a NULL column gives an invalid
    // QDateTime.
    return value.isNull() ? QDateTime() : QDateTime::fromSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

// The order here is the column order EntryOf reads by index; c.raw comes from a LEFT JOIN, so a
// bulletin without a best copy yields empty Text.
const QString kColumns =
    QStringLiteral("b.id, b.heading, b.ttaaii, b.cccc, b.ddhhmm, b.type, b.issued_utc, b.first_received_utc,"
                   " b.last_received_utc, b.source, b.reception_count, b.copy_count, c.raw");

HistoryEntry EntryOf(const QSqlQuery& q)
{
    HistoryEntry e;
    e.Id = q.value(0).toLongLong();
    e.Heading = q.value(1).toString();
    e.Ttaaii = q.value(2).toString();
    e.Cccc = q.value(3).toString();
    e.Ddhhmm = q.value(4).toString();
    e.Type = q.value(5).toInt();
    e.IssuedUtc = TimeOf(q.value(6));
    e.FirstReceivedUtc = TimeOf(q.value(7));
    e.LastReceivedUtc = TimeOf(q.value(8));
    e.Source = static_cast<HistorySource>(q.value(9).toInt());
    e.ReceptionCount = q.value(10).toInt();
    e.CopyCount = q.value(11).toInt();
    e.Text = q.value(12).toByteArray();
    return e;
}

// The WHERE part of a filter with its values; `match` is the full-text
// expression (empty: none). Only numbers and our own quoted tokens go into
// the text of the statement.
struct Where
{
    QString Match;
    QStringList Conditions;
    QVariantList Values;
};

// Combines the parsed text, the area names and the types into one MATCH expression, then adds id
// ranges and a type list as bound conditions.
Where WhereOf(const HistoryFilter& filter, const SearchQuery& query,
              const QHash<QString, QStringList>& compounds, qint64 beforeId)
{
    Where w;
    w.Match = FtsMatchExpression(query, compounds);
    if (query.NoWord)
        w.Conditions.append(QStringLiteral("0")); // nothing to look for finds nothing
    if (!filter.AreaNames.isEmpty()) {
        QStringList names;
        // Each name is folded and tokenized into a single term with its own match expression; a
        // name that tokenizes to nothing is dropped.
        for (const QString& name : filter.AreaNames) {
            SearchQuery one;
            const QString folded = FoldText(name);
            SearchTerm term;
            for (const TextRange& r : Tokenize(folded))
                term.Tokens.append(folded.mid(r.Start, r.Length));
            if (term.Tokens.isEmpty())
                continue;
            one.Terms.append(term);
            names.append(FtsMatchExpression(one));
        }
        if (!names.isEmpty()) {
            // Any of the names may match: names A and B give (exprA OR exprB), ANDed to the text's
            // expression if there is one.
            const QString areas = u'(' + names.join(QStringLiteral(" OR ")) + u')';
            w.Match = w.Match.isEmpty() ? areas : w.Match + QStringLiteral(" AND ") + areas;
        }
    }
    // When the match leads the join, id bounds go on f.rowid, which equals b.id through the join.
    const QString id = w.Match.isEmpty() ? QStringLiteral("b.id") : QStringLiteral("f.rowid");
    QList<int> types;
    // With WarningsOnly, non-warning types the user picked are dropped; if none of them is a
    // warning, types stays empty.
    for (const int t : filter.Types) {
        if (!filter.WarningsOnly || IsWarningType(t))
            types.append(t);
    }
    // WarningsOnly with no types picked means every warning type.
    if (filter.WarningsOnly && filter.Types.isEmpty())
        types = MessageTypes::WarningTypes();
    // The type marks are added only when a match exists anyway and every type is non-negative, so
    // each has a mark token.
    if (!w.Match.isEmpty() && !types.isEmpty() &&
        std::all_of(types.cbegin(), types.cend(), [](int t) { return t >= 0; })) {
        // The marks of the types in the index: it skips the bulletins of
        // other types itself, never checking their words one by one.
        QStringList marks;
        for (const int t : types)
            marks.append(u'"' + TypeMark(t) + u'"');
        w.Match += QStringLiteral(" AND (") + marks.join(QStringLiteral(" OR ")) + u')';
    }
    if (!w.Match.isEmpty()) {
        w.Conditions.append(QStringLiteral("bulletin_text MATCH ?"));
        w.Values.append(w.Match);
    }
    if (beforeId > 0) {
        w.Conditions.append(id + QStringLiteral(" < ?"));
        w.Values.append(beforeId);
    }
    // Time bounds work on ids: each time is turned into the first id of its minute, From inclusive
    // and To exclusive.
    if (filter.FromUtc.isValid()) {
        w.Conditions.append(id + QStringLiteral(" >= ?"));
        w.Values.append(FirstIdOfMinute(MinuteOfTime(filter.FromUtc.toUTC())));
    }
    if (filter.ToUtc.isValid()) {
        w.Conditions.append(id + QStringLiteral(" < ?"));
        w.Values.append(FirstIdOfMinute(MinuteOfTime(filter.ToUtc.toUTC())));
    }
    // The IN list stays even when the match already holds type marks; it is what filters when no
    // match is used.
    if (!types.isEmpty() || filter.WarningsOnly) {
        QStringList marks;
        for (const int t : types) {
            marks.append(QStringLiteral("?"));
            w.Values.append(t);
        }
        // Warnings only of no warning type finds nothing.
        w.Conditions.append(marks.isEmpty() ? QStringLiteral("0")
                                            : QStringLiteral("b.type IN (") + marks.join(u',') + u')');
    }
    return w;
}

// Count passes withText false, leaving out the copies join it does not need.
QString FromOf(const Where& w, bool withText)
{
    QString from = w.Match.isEmpty()
                       ? QStringLiteral(" FROM bulletins b")
                       // The full-text match leads: run once, never once per
                       // bulletin of a type (CROSS JOIN keeps SQLite's order).
                       : QStringLiteral(" FROM bulletin_text f CROSS JOIN bulletins b ON b.id = f.rowid");
    if (withText)
        from += QStringLiteral(" LEFT JOIN copies c ON c.id = b.best_copy");
    if (!w.Conditions.isEmpty())
        from += QStringLiteral(" WHERE ") + w.Conditions.join(QStringLiteral(" AND "));
    return from;
}
} // namespace

THistoryReader::~THistoryReader()
{
    Close();
}

// Any connection held before is closed first, so reopening never leaks one.
bool THistoryReader::Open(const QString& path)
{
    Close();
    QSqlDatabase db = OpenConnection(path, true, connection_);
    if (!db.isOpen()) {
        error_ = db.lastError();
        // The local handle is dropped before Close so no copy of the connection is left in use
        // while it is removed.
        db = QSqlDatabase();
        Close();
        return false;
    }
    // Set under the lock so Interrupt never reads a half-updated pointer.
    const std::lock_guard lock(handleLock_);
    handle_ = SqliteHandle(db);
    return true;
}

void THistoryReader::Interrupt()
{
    const std::lock_guard lock(handleLock_);
    InterruptSqlite(handle_);
}

int THistoryReader::LayoutVersion()
{
    if (!IsOpen())
        return -1;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const int version = SchemaVersion(db, error_);
    return version;
}

// The handle is cleared before the connection closes, so a later Interrupt has nothing left to act
// on; clearing connection_ makes IsOpen false.
void THistoryReader::Close()
{
    {
        const std::lock_guard lock(handleLock_);
        handle_ = nullptr;
    }
    CloseConnection(connection_);
    connection_.clear();
}

bool THistoryReader::Search(const HistoryFilter& filter, qint64 beforeId, int limit,
                            QList<HistoryEntry>& page)
{
    page.clear();
    if (!IsOpen())
        return false;
    // Compounds must run before WhereOf, which needs the words each compound term stands for.
    const SearchQuery query = ParseSearchQuery(filter.Text);
    QHash<QString, QStringList> compounds;
    if (!Compounds(query, compounds))
        return false;
    const Where w = WhereOf(filter, query, compounds, beforeId);
    // Ordering on the same id column as the bounds, descending, gives the highest ids below
    // beforeId up to limit.
    const QString order = w.Match.isEmpty() ? QStringLiteral("b.id") : QStringLiteral("f.rowid");
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kColumns + FromOf(w, true) + QStringLiteral(" ORDER BY ") + order +
              QStringLiteral(" DESC LIMIT ?"));
    for (const QVariant& v : w.Values)
        q.addBindValue(v);
    // The LIMIT placeholder comes after every WHERE placeholder, so it is bound last.
    q.addBindValue(limit);
    if (!q.exec()) {
        error_ = q.lastError();
        return false;
    }
    while (q.next())
        page.append(EntryOf(q));
    if (q.lastError().type() != QSqlError::NoError) {
        error_ = q.lastError();
        return false;
    }
    return true;
}

qint64 THistoryReader::Count(const HistoryFilter& filter, qint64 cap)
{
    if (!IsOpen())
        return -1;
    const SearchQuery query = ParseSearchQuery(filter.Text);
    QHash<QString, QStringList> compounds;
    if (!Compounds(query, compounds))
        return -1;
    const Where w = WhereOf(filter, query, compounds, 0);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // With a cap the inner query stops after cap + 1 rows: cap 1000 returns at most 1001, meaning
    // more than 1000; a negative cap counts everything.
    if (cap >= 0)
        q.prepare(QStringLiteral("SELECT count(*) FROM (SELECT 1") + FromOf(w, false) +
                  QStringLiteral(" LIMIT ?)"));
    else
        q.prepare(QStringLiteral("SELECT count(*)") + FromOf(w, false));
    for (const QVariant& v : w.Values)
        q.addBindValue(v);
    if (cap >= 0)
        q.addBindValue(cap + 1);
    if (!q.exec() || !q.next()) {
        error_ = q.lastError();
        return -1;
    }
    return q.value(0).toLongLong();
}

// Each term that finds compounds is looked up once per distinct first token; the statement is
// prepared only when the first such term appears.
bool THistoryReader::Compounds(const SearchQuery& query, QHash<QString, QStringList>& compounds)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    bool prepared = false;
    for (const SearchTerm& term : query.Terms) {
        const QString& token = term.Tokens.front();
        if (!FindsCompounds(term) || compounds.contains(token))
            continue;
        // The words of the vocabulary that contain it, found by their
        // trigrams; the term as a quoted string is a value, never SQL.
        if (!prepared) {
            q.prepare(QStringLiteral("SELECT w.term FROM word_grams g CROSS JOIN words w ON w.id = g.rowid"
                                     " WHERE word_grams MATCH ? LIMIT ?"));
            prepared = true;
        }
        QString wanted = IndexTerm(token);
        // Quotes are doubled to make an FTS5 string: ab"c becomes "ab""c".
        wanted.replace(u'"', QStringLiteral("\"\""));
        q.bindValue(0, u'"' + wanted + u'"');
        // One more than the maximum is asked for, so too many words can be told from exactly the
        // maximum.
        q.bindValue(1, kMaxCompounds + 1);
        if (!q.exec()) {
            error_ = q.lastError();
            return false;
        }
        QStringList words;
        while (q.next())
            words.append(q.value(0).toString());
        // Finished before the next exec rebinds the same statement.
        q.finish();
        if (words.size() > kMaxCompounds)
            words.clear(); // too many to name: see FtsMatchExpression
        else if (words.isEmpty())
            words.append(wanted); // in no word: finds nothing
        compounds.insert(token, words);
    }
    return true;
}

// One prepared statement is reused for every id; ids with no row are skipped, so entries may be
// shorter than ids and follow their order.
bool THistoryReader::Entries(const QList<qint64>& ids, QList<HistoryEntry>& entries)
{
    entries.clear();
    if (!IsOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kColumns +
              QStringLiteral(" FROM bulletins b LEFT JOIN copies c ON c.id = b.best_copy WHERE b.id = ?"));
    for (const qint64 id : ids) {
        q.bindValue(0, id);
        if (!q.exec()) {
            error_ = q.lastError();
            return false;
        }
        if (q.next())
            entries.append(EntryOf(q));
        q.finish();
    }
    return true;
}

bool THistoryReader::Copies(qint64 bulletinId, QList<HistoryCopy>& copies)
{
    copies.clear();
    if (!IsOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, raw, garbled, first_received_utc, last_received_utc, source,"
                             " reception_count FROM copies WHERE bulletin_id = ? ORDER BY garbled, id"));
    q.addBindValue(bulletinId);
    if (!q.exec()) {
        error_ = q.lastError();
        return false;
    }
    while (q.next()) {
        HistoryCopy c;
        c.Id = q.value(0).toLongLong();
        c.Raw = q.value(1).toByteArray();
        c.Garbled = q.value(2).toInt();
        c.FirstReceivedUtc = TimeOf(q.value(3));
        c.LastReceivedUtc = TimeOf(q.value(4));
        c.Source = static_cast<HistorySource>(q.value(5).toInt());
        c.ReceptionCount = q.value(6).toInt();
        copies.append(c);
    }
    return q.lastError().type() == QSqlError::NoError;
}

// Pages of 500 through Search, each starting below the last id of the one before; a page shorter
// than 500 ends the walk, and a visit returning false ends it with success.
bool THistoryReader::ForEach(const HistoryFilter& filter,
                             const std::function<bool(const HistoryEntry&)>& visit)
{
    qint64 before = 0;
    QList<HistoryEntry> page;
    do {
        if (!Search(filter, before, 500, page))
            return false;
        for (const HistoryEntry& e : page) {
            if (!visit(e))
                return true;
        }
        if (!page.isEmpty())
            before = page.back().Id;
    } while (page.size() == 500);
    return true;
}
