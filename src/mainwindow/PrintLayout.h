#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

class QPrinter;

// What the layout needs to know of the print font, in printer pixels. Tests
// give fixed figures; printing measures the real font on the printer.
class PrintMetrics
{
public:
    virtual ~PrintMetrics() = default;
    // Horizontal advance of a piece of text.
    virtual qreal Width(QStringView text) const = 0;
    // Character height of the font: the height of every printed piece, and
    // the advance of an empty line.
    virtual qreal Height() const = 0;
    virtual qreal AverageCharWidth() const = 0;
};

class FontPrintMetrics final : public PrintMetrics
{
public:
    explicit FontPrintMetrics(const QFontMetricsF& metrics) : metrics_(metrics) {}
    qreal Width(QStringView text) const override { return metrics_.horizontalAdvance(text.toString()); }
    qreal Height() const override { return metrics_.height(); }
    qreal AverageCharWidth() const override { return metrics_.averageCharWidth(); }

private:
    QFontMetricsF metrics_;
};

// A piece of text at its place on a page; Pos is the top left corner of the
// piece, measured from the top left corner of the printable area.
struct PlacedText
{
    QPointF Pos;
    QString Text;
    bool operator==(const PlacedText& other) const = default;
};

struct PrintPage
{
    QList<PlacedText> Pieces;
};

// Lays plain text out on pages of the given size, with no margins:
// - every line becomes a printed line; one too wide for the page breaks at the
//   last character that still fits and goes on in the next printed line;
// - a printed line advances by its tallest piece plus 2 pixels, an empty line
//   by the font's character height;
// - after a line with text a new page begins when the next line would start
//   below the page height less twice that line's advance; after an empty
//   line only when it would start below the page height; a text line that
//   would still run past the bottom edge starts a new page as well;
// - a tab moves to the next stop, 8 average character widths apart; a form
//   feed starts a new page; CR is ignored and LF ends a line.
// Always at least one page; pages left empty at the very end are dropped.
QList<PrintPage> LayoutPrintText(const QStringList& lines, const PrintMetrics& metrics, const QSizeF& page);

// The lines of a selected text as the view hands it over (its line breaks
// as LF or as paragraph separators; CR is dropped).
QStringList SelectionLines(const QString& selection);

// The font of the view as printed: its typeface at its point size. A font
// sized in screen pixels is turned into points at the screen's resolution,
// so the printout has the size the user sees.
QFont PrintFont(const QFont& viewFont, qreal screenDpi);

// Lays the lines out on the printer's printable area and paints them, only
// pages fromPage to toPage (1-based) when fromPage is above 0; false when the
// print job could not be started or failed.
bool PrintText(QPrinter& printer, const QFont& font, const QStringList& lines, int fromPage = 0,
               int toPage = 0);
