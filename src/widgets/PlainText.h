#pragma once

#include <QString>

class QLabel;

// Text that comes from outside the program (a bulletin, a file, the
// receiver, a language file) is always shown as it is, never read as markup:
// every window shows such text through here.

// A tooltip for outside text: a text that would pass for rich text is
// escaped; anything else stays as it is.
QString PlainToolTip(const QString& text);
// Menu captions from outside text keep their ampersands.
QString PlainMenuText(const QString& text);
// The label shows whatever it is given as plain text, now and later.
void MakePlain(QLabel* label);
// Sets a label's text as plain text.
void SetPlainText(QLabel* label, const QString& text);
