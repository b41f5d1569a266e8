/*
 * Splits bytes into lines in one pass, cutting at each CR, LF or CR LF that comes before the first
 * zero byte.
 */
#include "TextLines.h"

QList<QByteArray> SplitLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    const char* data = content.constData();
    qsizetype end = content.indexOf('\0');
    if (end < 0)
        end = content.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < end) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.append(QByteArray(data + start, i - start));
            // CR LF is one line end; skipping the LF here keeps it from closing an empty line.
            // Example: "a\r\nb" gives "a" and "b", while "a\r\rb" gives "a", "" and "b".
            if (c == '\r' && i + 1 < end && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // A last line without a line end is kept; a line end at the very end adds no empty line.
    if (start < end)
        lines.append(QByteArray(data + start, end - start));
    return lines;
}
