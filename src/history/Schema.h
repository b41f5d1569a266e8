#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <atomic>

// The layout of "history.sqlite", kept in PRAGMA user_version. A file of an
// earlier version is brought up to date step by step, each step with its
// version number in one transaction, so a step either happened or did not.
inline constexpr int kSchemaVersion = 3;

// The folding of the search index; an index built with another one is built
// anew when the file is opened.
inline constexpr int kFoldVersion = 3;

// -1 when the file cannot be read.
int SchemaVersion(QSqlDatabase& db, QSqlError& error);

enum class MigrateResult { Done, Failed, Newer };
MigrateResult MigrateSchema(QSqlDatabase& db, QSqlError& error, int target = kSchemaVersion);

// What the index holds of a bulletin: the folded text of its first copies
// (by when they came), a mark between them that no search word can be, so a
// phrase never runs from the end of one copy into the next. More copies of one bulletin are kept but not
// indexed, so a bulletin garbled a hundred times costs no more than one garbled eight.
// Before them stands the mark of its type (a word no query can be), so a
// search within some types lets the index skip the bulletins of the others.
inline constexpr int kMaxIndexedCopies = 8;
QString SearchDocument(const QList<QByteArray>& copies, int type);
// The word of the index that marks a type (none for a negative type).
QString TypeMark(int type);

// Builds the search index anew from the stored copies when its folding is
// not the program's (or after the step that adds it).
// `cancel` stops it between bulletins; the index is then as it was.
bool EnsureSearchIndex(QSqlDatabase& db, QSqlError& error, const std::atomic<bool>* cancel = nullptr);
// Whether the index must be built anew (it takes a while on a large file).
bool SearchIndexOutdated(QSqlDatabase& db);

// The vocabulary of the index: every word it holds once ("words"), with a
// trigram index over them ("word_grams"), so the words that contain a word
// are found at once (compounds; see SearchQuery.h). Words of deleted
// bulletins stay: they find nothing.
// Its tables as made by the layout's step 3 (never change them: add a step).
QStringList VocabularyStatements();
// Fills the vocabulary anew from the search index.
bool FillVocabulary(QSqlDatabase& db, QSqlError& error);
