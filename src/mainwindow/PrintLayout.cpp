#include "mainwindow/PrintLayout.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kLineGap = 2.0; // printer pixels below every line with text
constexpr int kTabChars = 8;

class Layout
{
public:
    Layout(const PrintMetrics& metrics, const QSizeF& page) : metrics_(metrics), page_(page)
    {
        pages_.append(PrintPage());
    }

    void Line(QStringView line)
    {
        qsizetype runStart = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const QChar c = i < line.size() ? line.at(i) : QChar(u'\n');
            if (c != u'\t' && c != u'\f' && c != u'\r' && c != u'\n')
                continue;
            Run(line.mid(runStart, i - runStart));
            runStart = i + 1;
            if (c == u'\t')
                Tab();
            else if (c == u'\f')
                NewPage();
            else if (c == u'\n')
                NewLine();
        }
    }

    QList<PrintPage> Finish()
    {
        while (pages_.size() > 1 && pages_.last().Pieces.isEmpty())
            pages_.removeLast();
        return pages_;
    }

private:
    // Text without control characters: placed piece by piece, each piece up
    // to the last character that fits before the right edge.
    void Run(QStringView text)
    {
        while (!text.isEmpty()) {
            qsizetype count = FittingCount(text, page_.width() - x_);
            if (count == 0) {
                if (x_ > 0) { // a tab stop near the edge: go on in the next line
                    NewLine();
                    continue;
                }
                // Not even one character fits the page: print it all the same
                // rather than loop.
                count = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
            }
            const QStringView piece = text.first(count);
            const qreal height = metrics_.Height();
            if (y_ > 0 && y_ + height > page_.height())
                NewPage(); // would be cut off at the bottom edge
            pages_.last().Pieces.append({QPointF(x_, y_), piece.toString()});
            tallest_ = std::max(tallest_, height);
            x_ += metrics_.Width(piece);
            text = text.sliced(count);
            if (!text.isEmpty())
                NewLine();
        }
    }

    // The longest start of text whose width is at most room. Widths grow
    // with the length, so the search doubles and then halves: a long line
    // costs a few measurements per printed line, not one per character.
    qsizetype FittingCount(QStringView text, qreal room) const
    {
        auto fits = [&](qsizetype n) { return metrics_.Width(text.first(n)) <= room; };
        qsizetype good = 0;
        qsizetype bad = 1;
        while (bad <= text.size() && fits(bad)) {
            good = bad;
            bad *= 2;
        }
        if (bad > text.size()) {
            if (good == text.size() || fits(text.size()))
                return text.size();
            bad = text.size();
        }
        while (bad - good > 1) {
            const qsizetype middle = good + (bad - good) / 2;
            if (fits(middle))
                good = middle;
            else
                bad = middle;
        }
        // Never split a surrogate pair.
        if (good > 0 && good < text.size() && text.at(good - 1).isHighSurrogate())
            --good;
        return good;
    }

    void Tab()
    {
        const qreal stop = kTabChars * metrics_.AverageCharWidth();
        if (stop > 0)
            x_ = (std::floor(x_ / stop) + 1) * stop;
    }

    void NewLine()
    {
        const bool heldText = tallest_ > 0;
        const qreal advance = heldText ? tallest_ + kLineGap : metrics_.Height();
        y_ += advance;
        x_ = 0;
        tallest_ = 0;
        const qreal limit = heldText ? page_.height() - 2 * advance : page_.height();
        if (y_ > limit)
            NewPage();
    }

    void NewPage()
    {
        pages_.append(PrintPage());
        x_ = 0;
        y_ = 0;
        tallest_ = 0;
    }

    const PrintMetrics& metrics_;
    QSizeF page_;
    QList<PrintPage> pages_;
    qreal x_ = 0;
    qreal y_ = 0;
    qreal tallest_ = 0; // tallest piece placed on the current line, 0 for none
};
} // namespace

QList<PrintPage> LayoutPrintText(const QStringList& lines, const PrintMetrics& metrics, const QSizeF& page)
{
    Layout layout(metrics, page);
    for (const QString& line : lines)
        layout.Line(line);
    return layout.Finish();
}

QStringList SelectionLines(const QString& selection)
{
    QString text = selection;
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(u'\r');
    return text.split(u'\n');
}

QFont PrintFont(const QFont& viewFont, qreal screenDpi)
{
    QFont font(viewFont);
    if (viewFont.pointSizeF() <= 0 && viewFont.pixelSize() > 0 && screenDpi > 0)
        font.setPointSizeF(viewFont.pixelSize() * 72.0 / screenDpi);
    return font;
}

bool PrintText(QPrinter& printer, const QFont& font, const QStringList& lines, int fromPage, int toPage)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The font as measured on the printer: the layout works in its pixels.
    const QFont printerFont(font, &printer);
    painter.setFont(printerFont);
    const QFontMetricsF fontMetrics(printerFont, &printer);
    const FontPrintMetrics metrics(fontMetrics);
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    const QList<PrintPage> pages = LayoutPrintText(lines, metrics, page);
    qsizetype first = 0;
    qsizetype last = pages.size() - 1;
    if (fromPage > 0) {
        first = std::min<qsizetype>(fromPage - 1, last);
        if (toPage >= fromPage)
            last = std::min<qsizetype>(toPage - 1, last);
    }
    const qreal ascent = fontMetrics.ascent();
    for (qsizetype i = first; i <= last; ++i) {
        if (i > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        for (const PlacedText& piece : pages.at(i).Pieces)
            painter.drawText(QPointF(piece.Pos.x(), piece.Pos.y() + ascent), piece.Text);
    }
    return painter.end();
}
