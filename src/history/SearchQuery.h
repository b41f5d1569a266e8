#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One thing the user looks for: a word, or a phrase of words in this order.
// The last word may be a prefix ("BOE*").
struct SearchTerm
{
    QStringList Tokens; // folded
    bool Prefix = false;
    bool operator==(const SearchTerm& other) const = default;
};

// What the user typed, read as plain text: words combine with AND, quotes
// make a phrase, a trailing "*" a prefix. Nothing else has a meaning: an
// operator word, a stray quote or a lone "*" is just text (or nothing).
struct SearchQuery
{
    QList<SearchTerm> Terms;
    // Something was typed, but no word to look for ("*", a lone quote): it
    // finds nothing, never everything.
    bool NoWord = false;
    // Distinct words beyond kMaxQueryTokens, left out of the search.
    int LeftOut = 0;
    bool IsEmpty() const { return Terms.isEmpty(); }
};

// More distinct words than this are left out (and counted), and a word longer
// than kMaxTokenLength is looked for by its beginning.
inline constexpr int kMaxQueryTokens = 64;
inline constexpr int kMaxTokenLength = 64;

SearchQuery ParseSearchQuery(const QString& text);

// A word on its own (not in a phrase) of at least kMinCompoundPart letters
// also finds the words that contain it, as a German reader expects:
// "KUESTE" finds "NORDSEEKUESTE", "BOEEN" finds "ORKANBOEEN" (and a star
// after it adds nothing). The index's words that contain it are looked up
// in the index's vocabulary, at most kMaxCompounds of them.
inline constexpr int kMinCompoundPart = 3;
inline constexpr int kMaxCompounds = 500;
bool FindsCompounds(const SearchTerm& term);
// A folded token as the index keeps it: lower case, without diacritics.
QString IndexTerm(const QString& token);
// The distinct words of a folded text as the index keeps them.
QStringList IndexTerms(const QString& folded);

// The full-text MATCH expression: every term a quoted phrase of letters and
// digits only, joined by AND; a term that finds compounds the words of the
// index that contain it (`compounds`, by its token), joined by OR, or the
// words that begin with it where they were too many (an empty list). Empty
// for an empty query.
QString FtsMatchExpression(const SearchQuery& query, const QHash<QString, QStringList>& compounds = {});

struct TextRange
{
    qsizetype Start = 0;
    qsizetype Length = 0;
    bool operator==(const TextRange& other) const = default;
};

// The words of a text as the index sees them: runs of letters and digits.
QList<TextRange> Tokenize(const QString& text);

// Where the query's terms stand in a text (not folded), in text order.
QList<TextRange> FindTerms(const SearchQuery& query, const QString& text);

// A line of text around the first place a term stands (or the start of the
// text after its heading lines), white space collapsed, with the places of
// the terms in it.
struct Snippet
{
    QString Text;
    QList<TextRange> Marks;
};
Snippet MakeSnippet(const SearchQuery& query, const QString& text, int width = 180);
