/*
 * Turns the text typed into the search box into a SearchQuery of terms: single words or quoted
 * phrases, each possibly a prefix. It also turns a query into an FTS5 MATCH expression, and finds
 * the query's terms in a bulletin's text for highlighting and for the snippets in the list. Query
 * and text both pass through FoldText and the same Tokenize, and BaseForm drops diacritics in
 * both. QueryBuilder caps the length of tokens and the number of distinct tokens.
 * FtsMatchExpression may swap a single long word for the index words that contain it, a list the
 * caller passes in. FindTerms and MakeSnippet give positions in the original text, mapped back
 * through FoldText's origin list.
 */
#include "history/SearchQuery.h"

#include "history/Folding.h"
#include "history/HeadingLine.h"

#include <QSet>

#include <algorithm>

namespace {
// A token is a run of letters or digits; everything else separates tokens, so "N-12" is two.
bool IsTokenChar(QChar c)
{
    return c.isLetterOrNumber();
}

// The index ignores diacritics ("É" finds "E"); so does highlighting.
QString BaseForm(const QString& token)
{
    // Only non-ASCII characters with a canonical decomposition change: each is replaced by the
    // first character of its decomposition, so "é" becomes "e". One character in gives one
    // character out, so the length stays the same.
    QString base = token;
    for (QChar& c : base) {
        if (c.unicode() < 0x80 || c.decompositionTag() != QChar::Canonical)
            continue;
        const QString parts = c.decomposition();
        if (!parts.isEmpty())
            c = parts.at(0);
    }
    return base;
}

class QueryBuilder
{
public:
    // Trailing stars make the term a prefix, so "wind*" becomes "wind" searched as a prefix.
    void Add(QString raw, bool prefix)
    {
        while (raw.endsWith(u'*')) {
            raw.chop(1);
            prefix = true;
        }
        // "N-*" asks for no prefix of anything: the star follows no letter.
        prefix = prefix && !raw.isEmpty() && IsTokenChar(raw.back());
        const QString folded = FoldText(raw);
        SearchTerm term;
        bool cut = false;
        // Each token is cut to kMaxTokenLength characters.
        for (const TextRange& r : Tokenize(folded)) {
            const QString token = folded.mid(r.Start, std::min<qsizetype>(r.Length, kMaxTokenLength));
            // words_ counts distinct tokens across the whole query, so a token already seen costs
            // nothing. Once kMaxQueryTokens are held, a new token is counted in leftOut_ and the
            // whole term is dropped.
            if (!words_.contains(token)) {
                if (words_.size() >= kMaxQueryTokens) {
                    // Counted once however often it stands there.
                    if (!leftOut_.contains(token))
                        leftOut_.insert(token);
                    term.Tokens.clear(); // a phrase is looked for whole or not at all
                    break;
                }
                words_.insert(token);
            }
            // Only the last token's cut counts, since only the end of a term can be matched as a
            // prefix.
            cut = r.Length > kMaxTokenLength;
            term.Tokens.append(token);
        }
        if (term.Tokens.isEmpty())
            return;
        term.Prefix = prefix || cut;
        // A term with the same tokens and prefix flag as an earlier one is added once.
        if (!query_.Terms.contains(term))
            query_.Terms.append(term);
    }
    SearchQuery Take(bool typed)
    {
        // LeftOut is the number of distinct tokens dropped. NoWord is set when something was typed
        // but no term survived, as with "--".
        query_.LeftOut = int(leftOut_.size());
        query_.NoWord = typed && query_.Terms.isEmpty();
        return std::move(query_);
    }

private:
    SearchQuery query_;
    QSet<QString> words_;
    QSet<QString> leftOut_;
};
} // namespace

// Spaces are skipped. A quote opens a phrase that runs to the next quote, and stars right after
// the closing quote make the phrase a prefix. Any other run goes to the next space or quote. For
// example, `"low pressure"* gale` gives the prefix phrase [low, pressure] and the word gale, and
// `ab"cd"` gives the word ab and the phrase cd.
SearchQuery ParseSearchQuery(const QString& text)
{
    QueryBuilder builder;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'"') {
            // A quote left open runs to the end: a phrase being typed.
            qsizetype close = text.indexOf(u'"', i + 1);
            if (close < 0)
                close = n;
            QString phrase = text.mid(i + 1, close - i - 1).trimmed();
            // With no closing quote, close is n, and the min keeps i at n.
            i = std::min(close + 1, n);
            bool prefix = false;
            while (i < n && text.at(i) == u'*') {
                prefix = true;
                ++i;
            }
            builder.Add(phrase, prefix);
        } else {
            qsizetype end = i;
            while (end < n && !text.at(end).isSpace() && text.at(end) != u'"')
                ++end;
            builder.Add(text.mid(i, end - i), false);
            i = end;
        }
    }
    return builder.Take(!text.trimmed().isEmpty());
}

// Only a term of one token at least kMinCompoundPart characters long may stand for the words that
// contain it.
bool FindsCompounds(const SearchTerm& term)
{
    return term.Tokens.size() == 1 && term.Tokens.front().size() >= kMinCompoundPart;
}

QString IndexTerm(const QString& token)
{
    return BaseForm(token).toLower();
}

// Each base form is kept once, in the order it first appears.
QStringList IndexTerms(const QString& folded)
{
    QSet<QString> seen;
    QStringList terms;
    for (const TextRange& r : Tokenize(folded)) {
        const QString term = IndexTerm(folded.mid(r.Start, r.Length));
        if (!seen.contains(term)) {
            seen.insert(term);
            terms.append(term);
        }
    }
    return terms;
}

namespace {
QString Quoted(QString phrase)
{
    // Tokens hold letters and digits only; doubling quotes keeps it so
    // should that ever change.
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + u'"';
}
} // namespace

// For example, if "wind" qualifies and compounds maps it to [wind, windspeed], the part is ("wind"
// OR "windspeed"). An empty list gives "wind" *. A term with no entry gives its quoted tokens,
// with " *" when it is a prefix. The term's Prefix flag is not consulted on the compound path. All
// parts are joined with AND, and an empty query gives an empty string.
QString FtsMatchExpression(const SearchQuery& query, const QHash<QString, QStringList>& compounds)
{
    QStringList parts;
    for (const SearchTerm& term : query.Terms) {
        const auto found = FindsCompounds(term) ? compounds.constFind(term.Tokens.front()) : compounds.cend();
        if (found != compounds.cend()) {
            if (found->isEmpty()) {
                // More words contain it than can be named (a short, common
                // part): the words that begin with it.
                parts.append(Quoted(term.Tokens.front()) + QStringLiteral(" *"));
                continue;
            }
            QStringList words;
            for (const QString& word : *found)
                words.append(Quoted(word));
            parts.append(u'(' + words.join(QStringLiteral(" OR ")) + u')');
            continue;
        }
        parts.append(Quoted(term.Tokens.join(u' ')) + (term.Prefix ? QStringLiteral(" *") : QString()));
    }
    return parts.join(QStringLiteral(" AND "));
}

// Ranges are positions in the string given. For example, "N-12 ab" gives (0,1), (2,2) and (5,2).
QList<TextRange> Tokenize(const QString& text)
{
    QList<TextRange> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && !IsTokenChar(text.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < n && IsTokenChar(text.at(i)))
            ++i;
        if (i > start)
            tokens.append({start, i - start});
    }
    return tokens;
}

QList<TextRange> FindTerms(const SearchQuery& query, const QString& text)
{
    QList<TextRange> found;
    if (query.IsEmpty() || text.isEmpty())
        return found;
    QList<qsizetype> origin;
    // origin maps each position of the folded text back to its position in text. The ranges found
    // are built from it.
    const QString folded = FoldText(text, &origin);
    const QList<TextRange> tokens = Tokenize(folded);
    QStringList words;
    words.reserve(tokens.size());
    for (const TextRange& t : tokens)
        words.append(BaseForm(folded.mid(t.Start, t.Length)));

    for (const SearchTerm& term : query.Terms) {
        QStringList wanted;
        for (const QString& token : term.Tokens)
            wanted.append(BaseForm(token));
        const qsizetype k = wanted.size();
        const bool compounds = FindsCompounds(term);
        // A phrase matches only tokens that follow one another in the text, whatever non-token
        // characters lie between them. A compound term matches any word that contains it, and a
        // prefix applies to the last token only.
        for (qsizetype i = 0; i + k <= words.size(); ++i) {
            bool match = true;
            for (qsizetype j = 0; j < k && match; ++j) {
                const bool last = j == k - 1;
                match = compounds             ? words[i + j].contains(wanted[j])
                        : last && term.Prefix ? words[i + j].startsWith(wanted[j])
                                              : words[i + j] == wanted[j];
            }
            if (!match)
                continue;
            const TextRange& first = tokens[i];
            const TextRange& final = tokens[i + k - 1];
            const qsizetype start = origin[first.Start];
            // The end is one past the original position of the last token's last character, so a
            // folded character that came from several original ones still marks the right span.
            const qsizetype end = origin[final.Start + final.Length - 1] + 1;
            found.append({start, end - start});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const TextRange& a, const TextRange& b) { return a.Start < b.Start; });
    // Ranges are sorted and merged when they overlap or touch. For example, (0,4) and (4,3) become
    // (0,7), since 4 is not past 0 + 4.
    QList<TextRange> merged;
    for (const TextRange& r : found) {
        if (!merged.isEmpty() && r.Start <= merged.back().Start + merged.back().Length) {
            TextRange& last = merged.back();
            last.Length = std::max(last.Start + last.Length, r.Start + r.Length) - last.Start;
        } else {
            merged.append(r);
        }
    }
    return merged;
}

namespace {
// Where the text proper begins: after the "ZCZC" line, the heading line and
// blank lines in front of them.
qsizetype BodyStart(const QString& text)
{
    // Leading lines that are blank, start with "ZCZC" or parse as a valid heading are skipped. If
    // every line is one of these, 0 is returned and the whole text is shown.
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        const QString line = text.mid(pos, end - pos).trimmed();
        const bool framing =
            line.isEmpty() || line.startsWith(QStringLiteral("ZCZC")) || ParseHeading(line.toLatin1()).Valid;
        if (!framing)
            return pos;
        pos = end + 1;
    }
    return 0;
}
} // namespace

Snippet MakeSnippet(const SearchQuery& query, const QString& text, int width)
{
    Snippet snippet;
    const QList<TextRange> marks = FindTerms(query, text);
    const qsizetype body = BodyStart(text);
    // For a width of 60, the snippet starts up to min(20, 24) = 20 characters before the first
    // match. It then moves back to the start of that word, but never before the body.
    qsizetype start = body;
    if (!marks.isEmpty() && marks.front().Start > body) {
        // A few words before the first place, starting at a word: the list's
        // column shows the beginning of the line.
        start = std::max(body, marks.front().Start - std::min(width / 3, 24));
        while (start > body && !text.at(start - 1).isSpace())
            --start;
    }
    const bool cutFront = start > body;
    if (cutFront)
        snippet.Text += QChar(0x2026);

    // shownAt gives, for each character from start on, its position in the snippet, or -1 when the
    // character was folded into a space or dropped.
    QList<qsizetype> shownAt(text.size() - start, -1);
    bool space = false;
    qsizetype i = start;
    for (; i < text.size() && snippet.Text.size() < width; ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() || c.unicode() < 0x20) {
            // Whitespace and control characters fold into one space, which is written only before
            // the next visible character. None is written at the start or right after the leading
            // ellipsis.
            space = !snippet.Text.isEmpty() && !(cutFront && snippet.Text.size() == 1);
            continue;
        }
        if (space)
            snippet.Text += u' ';
        space = false;
        shownAt[i - start] = snippet.Text.size();
        snippet.Text += c;
    }
    // An ellipsis is added when the width ran out before the text did.
    if (i < text.size())
        snippet.Text += QChar(0x2026);

    // Matches before the start are skipped. A match that is only partly shown is marked from its
    // first shown character to its last, including the spaces between them.
    for (const TextRange& m : marks) {
        if (m.Start < start)
            continue;
        qsizetype from = -1, to = -1;
        for (qsizetype k = m.Start; k < m.Start + m.Length && k - start < shownAt.size(); ++k) {
            if (shownAt[k - start] < 0)
                continue;
            if (from < 0)
                from = shownAt[k - start];
            to = shownAt[k - start] + 1;
        }
        if (from >= 0)
            snippet.Marks.append({from, to - from});
    }
    return snippet;
}
