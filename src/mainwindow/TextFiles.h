#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

// The name a text is saved under: an extension other than ".txt" (in any
// letter case) becomes ".txt", a name without one gets ".txt" appended. Only
// the part after the last point of the file name itself is the extension.
QString TextFileName(const QString& chosen);

// File dialog filters from a filter text of the form
// "description|pattern|description|pattern..." (patterns separated by ";").
QStringList DialogNameFilters(const QString& filterText);

// The whole text of the view as 8-bit text, its lines joined by CR LF.
QByteArray MemoWholeText(const QTextDocument& document);

// The view joins its lines with one character, the whole text with two (CR
// LF): positions in the one counted in the other.
int CrLfPosition(const QTextDocument& document, int viewPosition);
// A position in the whole text that falls on a line break maps to the end of
// its line.
int ViewPosition(const QTextDocument& document, int crLfPosition);
