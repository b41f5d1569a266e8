#include "mainwindow/PrintLayout.h"

#include <gtest/gtest.h>

namespace {
// Every character 10 pixels wide, pieces 10 pixels tall: a text line then
// advances 12, an empty line 10; tab stops lie 80 apart.
class FakeMetrics final : public PrintMetrics
{
public:
    qreal Width(QStringView text) const override { return 10.0 * text.size(); }
    qreal Height() const override { return 10.0; }
    qreal AverageCharWidth() const override { return 10.0; }
};

const FakeMetrics kMetrics;

QList<PrintPage> Lay(const QStringList& lines, QSizeF page = QSizeF(100, 100))
{
    return LayoutPrintText(lines, kMetrics, page);
}

PlacedText At(qreal x, qreal y, const QString& text)
{
    return {QPointF(x, y), text};
}

QStringList Repeat(const QString& line, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(line);
    return lines;
}
} // namespace

TEST(PrintLayout, LongLineBreaksAtTheLastCharacterThatFits)
{
    QString line;
    for (int i = 0; i < 300; ++i)
        line += QChar(u'A' + i % 26);
    // 10 characters fit a 100 pixel line; 105 pixels still take only 10.
    const QList<PrintPage> pages = Lay({line}, QSizeF(105, 1000));
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages[0].Pieces.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(pages[0].Pieces[i], At(0, 12 * i, line.mid(10 * i, 10))) << i;
}

TEST(PrintLayout, LongLineRunsOverSeveralPages)
{
    // Text lines at 0, 12, ... 72; the next would start at 84, below
    // 100 - 2 * 12 = 76: a new page. Seven lines a page.
    const QList<PrintPage> pages = Lay({QString(300, u'x')});
    ASSERT_EQ(pages.size(), 5);
    for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(pages[p].Pieces.size(), 7) << p;
        EXPECT_EQ(pages[p].Pieces.last().Pos, QPointF(0, 72));
    }
    EXPECT_EQ(pages[4].Pieces.size(), 2);
}

TEST(PrintLayout, PlacesLinesTabsAndEmptyLines)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        QList<PlacedText> expected;
    };
    const QSizeF wide(200, 1000);
    const Case cases[] = {
        {"lines advance by the piece height plus 2", {"ab", "cd"}, {At(0, 0, "ab"), At(0, 12, "cd")}},
        {"an empty line advances by the character height", {"a", "", "b"}, {At(0, 0, "a"), At(0, 22, "b")}},
        {"a line of only a tab counts as empty", {"a", "\t", "b"}, {At(0, 0, "a"), At(0, 22, "b")}},
        {"tab to the first stop", {"ab\tc"}, {At(0, 0, "ab"), At(80, 0, "c")}},
        {"tab from a stop goes to the next", {"abcdefgh\tc"}, {At(0, 0, "abcdefgh"), At(160, 0, "c")}},
        {"two tabs", {"\t\tx"}, {At(160, 0, "x")}},
        {"a piece after a tab still breaks at the edge",
         {"a\tbcdefghijklmn"},
         {At(0, 0, "a"), At(80, 0, "bcdefghijklm"), At(0, 12, "n")}},
        {"a tab stop past the edge continues in the next line",
         {"abcdefghijklmnopq\tz"},
         {At(0, 0, "abcdefghijklmnopq"), At(0, 12, "z")}},
        {"CR is ignored", {"a\rb"}, {At(0, 0, "a"), At(10, 0, "b")}},
    };
    for (const Case& c : cases) {
        const QList<PrintPage> pages = Lay(c.lines, wide);
        ASSERT_EQ(pages.size(), 1) << c.name;
        EXPECT_EQ(pages[0].Pieces, c.expected) << c.name;
    }
}

TEST(PrintLayout, FormFeedStartsANewPage)
{
    const QList<PrintPage> pages = Lay({"abc\fdef", "ghi", "\f", "jkl"});
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].Pieces, QList<PlacedText>({At(0, 0, "abc")}));
    EXPECT_EQ(pages[1].Pieces, QList<PlacedText>({At(0, 0, "def"), At(0, 12, "ghi")}));
    // The form feed's own line ends as an empty line at the top.
    EXPECT_EQ(pages[2].Pieces, QList<PlacedText>({At(0, 10, "jkl")}));
}

TEST(PrintLayout, PageBreakRules)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        QList<int> piecesPerPage;
        PlacedText lastPiece;
    };
    const QStringList six = Repeat("t", 6); // text lines at 0 .. 60; the next starts at 72
    const Case cases[] = {
        {"after text: 72 is not below 76", six + QStringList{"x"}, {7}, At(0, 72, "x")},
        {"after text: 84 is below 76", six + QStringList{"t", "x"}, {7, 1}, At(0, 0, "x")},
        // After an empty line only the page height counts: 82 is below 76
        // but not below 100.
        {"after an empty line: 82 stays", six + QStringList{"", "x"}, {7}, At(0, 82, "x")},
        {"after empty lines: 102 is below 100", six + QStringList{"", "", "", "x"}, {6, 1}, At(0, 0, "x")},
        // The empty-line rule lets a line start at 92; its 10 pixels would
        // run past the edge at 100, so it goes to the next page.
        {"a line that would be cut off", six + QStringList{"", "", "x"}, {6, 1}, At(0, 0, "x")},
    };
    for (const Case& c : cases) {
        const QList<PrintPage> pages = Lay(c.lines);
        QList<int> counts;
        for (const PrintPage& page : pages)
            counts.append(page.Pieces.size());
        EXPECT_EQ(counts, c.piecesPerPage) << c.name;
        EXPECT_EQ(pages.last().Pieces.last(), c.lastPiece) << c.name;
    }
}

TEST(PrintLayout, EdgeCasesEndWithoutEmptyPages)
{
    EXPECT_EQ(Lay({}).size(), 1);
    EXPECT_TRUE(Lay({}).first().Pieces.isEmpty());
    // A page break after the last line, or a form feed at the end, leaves no
    // blank sheet behind.
    EXPECT_EQ(Lay(Repeat("t", 7)).size(), 1);
    EXPECT_EQ(Lay({"end\f"}).size(), 1);
    // A character wider than the page is printed alone rather than looping.
    const QList<PrintPage> narrow = Lay({"abc"}, QSizeF(5, 100));
    ASSERT_EQ(narrow.size(), 1);
    EXPECT_EQ(narrow[0].Pieces, QList<PlacedText>({At(0, 0, "a"), At(0, 12, "b"), At(0, 24, "c")}));
}

TEST(PrintLayout, SelectionLinesSplitAtLineFeedsAndDropCarriageReturns)
{
    EXPECT_EQ(SelectionLines(QStringLiteral("ab\r\ncd\u2029ef\n")), QStringList({"ab", "cd", "ef", ""}));
    EXPECT_EQ(SelectionLines(QStringLiteral("x")), QStringList({"x"}));
}

TEST(PrintLayout, PrintFontKeepsTheTypefaceInPoints)
{
    QFont view(QStringLiteral("Courier New"));
    view.setPixelSize(13);
    const QFont print = PrintFont(view, 96);
    EXPECT_EQ(print.family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(print.pointSizeF(), 9.75);
    QFont points(QStringLiteral("Courier New"), 12);
    EXPECT_DOUBLE_EQ(PrintFont(points, 96).pointSizeF(), 12);
}

TEST(PrintLayout, EveryBrokenPieceIsTheLongestThatFits)
{
    // Proportional widths: 'i' narrow, 'W' wide, the rest in between.
    class Proportional final : public PrintMetrics
    {
    public:
        qreal Width(QStringView text) const override
        {
            qreal width = 0;
            for (QChar c : text)
                width += c == u'i' ? 3 : c == u'W' ? 17 : 7 + c.unicode() % 5;
            return width;
        }
        qreal Height() const override { return 10; }
        qreal AverageCharWidth() const override { return 8; }
    } metrics;
    const QString alphabet = QStringLiteral("iiiWWabcdefgh xyz");
    for (int seed = 1; seed <= 50; ++seed) {
        QString line;
        for (int i = 0; i < 40 + seed * 7; ++i)
            line += alphabet.at((seed * 31 + i * i * 7 + i) % alphabet.size());
        const qreal width = 60 + seed * 3;
        const QList<PrintPage> pages = LayoutPrintText({line}, metrics, QSizeF(width, 100000));
        ASSERT_EQ(pages.size(), 1);
        QString joined;
        for (const PlacedText& piece : pages[0].Pieces) {
            ASSERT_LE(metrics.Width(piece.Text), width) << seed;
            const qsizetype next = joined.size() + piece.Text.size();
            if (next < line.size()) {
                EXPECT_GT(metrics.Width(piece.Text + line.at(next)), width) << seed;
            }
            joined += piece.Text;
        }
        EXPECT_EQ(joined, line) << seed;
    }
}
