#include "mainwindow/TextFiles.h"

#include "platform/Ansi.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

QString TextFileName(const QString& chosen)
{
    const qsizetype slash = chosen.lastIndexOf(u'/');
    const qsizetype dot = chosen.lastIndexOf(u'.');
    if (dot <= slash)
        return chosen + QStringLiteral(".txt");
    if (chosen.mid(dot).toUpper() == QLatin1String(".TXT"))
        return chosen;
    return chosen.left(dot) + QStringLiteral(".txt");
}

QStringList DialogNameFilters(const QString& filterText)
{
    QStringList filters;
    const QStringList parts = filterText.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        const QString patternText = patterns.join(u' ');
        if (patternText.isEmpty())
            continue;
        // The dialog reads the patterns from the last parentheses: keep a
        // description that already ends in them, append them otherwise.
        if (description.endsWith(QLatin1Char('(') + patternText + QLatin1Char(')')))
            filters.append(description);
        else
            filters.append(description + QStringLiteral(" (") + patternText + QLatin1Char(')'));
    }
    return filters;
}

QByteArray MemoWholeText(const QTextDocument& document)
{
    QByteArray text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += "\r\n";
        // The block's own characters: the document's plain text would turn a
        // no-break space into a blank.
        text += ToAnsi(block.text());
    }
    return text;
}

int CrLfPosition(const QTextDocument& document, int viewPosition)
{
    const QTextBlock block = document.findBlock(viewPosition);
    const int lineBreaks = block.isValid() ? block.blockNumber() : document.blockCount() - 1;
    return viewPosition + lineBreaks;
}

int ViewPosition(const QTextDocument& document, int crLfPosition)
{
    // The last line whose start in the whole text is at or before the position.
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        const QTextBlock block = document.findBlockByNumber(middle);
        if (block.position() + middle <= crLfPosition)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    const int column = std::clamp(crLfPosition - (block.position() + low), 0, block.length() - 1);
    return block.position() + column;
}
