#pragma once

#include <QList>
#include <QString>

// The one spelling the index and the query share: upper case, with Ä, Ö, Ü
// and ß written out as AE, OE, UE and SS (the radio form), so "Böen",
// "BOEEN" and "boeen" are the same word. When origin is given, it receives
// for every folded character the index of the character it came from.
// Not bulletins::Fold: the index and the snippets need every character kept
// in its place (blanks and colons included, any letter of the Unicode text)
// so that a hit maps back to the text as it stands.
QString FoldText(const QString& text, QList<qsizetype>* origin = nullptr);

// FoldText(FromAnsi(raw)) straight from the bytes as received (every byte
// of the code page folds on its own), for the index's texts.
QString FoldAnsi(const QByteArray& raw);
