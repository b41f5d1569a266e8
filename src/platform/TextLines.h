#pragma once

#include <QByteArray>
#include <QList>

// Splits 8-bit text into lines the way every text file of the program is
// read: a line ends at CR LF, at a lone CR or at a lone LF; a zero byte ends
// the text; the last line needs no line end. Bytes are kept as they are.
QList<QByteArray> SplitLines(const QByteArray& content);
