// Any text in the History window's search box: the query becomes quoted words
// only, SQLite's full-text search always accepts it, and marking the words in
// any text stays inside that text. The first half of the input is the query
// (UTF-8), the rest the text it is looked for in (Windows-1252).
#include "history/Folding.h"
#include "history/SearchQuery.h"
#include "platform/Ansi.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
QSqlDatabase& Index()
{
    static QSqlDatabase* db = [] {
        static int argc = 1;
        static char name[] = "history_query_fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        auto* d = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE")));
        d->setDatabaseName(QStringLiteral(":memory:"));
        if (!d->open())
            __builtin_trap();
        QSqlQuery q(*d);
        if (!q.exec(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(body, content='', columnsize=0,"
                                   " tokenize='unicode61 remove_diacritics 2')")) ||
            !q.exec(QStringLiteral("INSERT INTO t(rowid, body) VALUES (1, 'DEUTSCHE BUCHT BOEEN 8 NEAR')")))
            __builtin_trap();
        return d;
    }();
    return *db;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const size_t half = size / 2;
    const QString typed = QString::fromUtf8(bytes, static_cast<qsizetype>(half));
    const QString text = FromAnsi(bytes + half, static_cast<qsizetype>(size - half));

    const SearchQuery query = ParseSearchQuery(typed);
    int tokens = 0;
    for (const SearchTerm& term : query.Terms) {
        if (term.Tokens.isEmpty())
            __builtin_trap();
        for (const QString& token : term.Tokens) {
            if (token.isEmpty() || token.size() > kMaxTokenLength || token != FoldText(token))
                __builtin_trap();
            for (const QChar c : token)
                if (!c.isLetterOrNumber())
                    __builtin_trap();
            ++tokens;
        }
    }
    if (tokens > kMaxQueryTokens)
        __builtin_trap();

    const QString expression = FtsMatchExpression(query);
    if (!expression.isEmpty()) {
        QSqlQuery q(Index());
        q.prepare(QStringLiteral("SELECT rowid FROM t WHERE t MATCH ?"));
        q.addBindValue(expression);
        if (!q.exec())
            __builtin_trap(); // the user's words reached the query syntax
        while (q.next()) {
        }
    }

    for (const TextRange& r : FindTerms(query, text))
        if (r.Start < 0 || r.Length <= 0 || r.Start + r.Length > text.size())
            __builtin_trap();
    const Snippet snippet = MakeSnippet(query, text, 80);
    for (const TextRange& r : snippet.Marks)
        if (r.Start < 0 || r.Length <= 0 || r.Start + r.Length > snippet.Text.size())
            __builtin_trap();
    return 0;
}
