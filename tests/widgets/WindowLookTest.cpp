/*
 * Checks the window-look helpers. SetFittingText keeps an 11-pixel font when the text fits and
 * shrinks it, down to 8 pixels, until a long text fits; a later short text brings it back to 11. A
 * text too wide even at 8 pixels is elided with an ellipsis, and the whole text stays in the
 * tooltip and in FullText. CentreOn centres a window on a visible owner, or on the screen when the
 * owner is hidden, and keeps it within the screen's available area.
 */
#include "widgets/WindowLook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A label of the about window's size in its 11-pixel font.
std::unique_ptr<QLabel> AboutLabel(QWidget& window)
{
    UseToolWindowFont(&window);
    auto label = std::unique_ptr<QLabel>(PlainLabel(&window));
    // The label is 241 pixels wide and 13 high, and the fitting tests measure against that width.
    label->setGeometry(8, 0, 241, 13);
    return label;
}
} // namespace

TEST(WindowLook, AFittingTextKeepsTheFont)
{
    QWidget window;
    auto label = AboutLabel(window);
    SetFittingText(label.get(), QStringLiteral("Version: V1.4a"));
    EXPECT_EQ(label->text(), QStringLiteral("Version: V1.4a"));
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 11);
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_EQ(FullText(label.get()), QStringLiteral("Version: V1.4a"));
}

TEST(WindowLook, ALongTextShrinksUntilItFitsAndGrowsBackForAShortOne)
{
    QWidget window;
    auto label = AboutLabel(window);
    const QString longName = QStringLiteral("PC Nimbolo - receptor de boletines meteorológicos");
    // This precondition makes sure the long name does not fit at 11 pixels, so the shrinking is
    // really exercised.
    ASSERT_GT(label->fontMetrics().horizontalAdvance(longName), 241);
    SetFittingText(label.get(), longName);
    EXPECT_EQ(label->text(), longName);
    EXPECT_LT(QFontInfo(label->font()).pixelSize(), 11);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(longName), 241);

    SetFittingText(label.get(), QStringLiteral("short"));
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 11);
}

TEST(WindowLook, ATextTooLongEvenInTheSmallestFontIsCutAndKeptWhole)
{
    QWidget window;
    auto label = AboutLabel(window);
    const QString endless = QString(120, QLatin1Char('W'));
    SetFittingText(label.get(), endless);
    // 120 "W"s are too wide even at the 8-pixel floor, so the text is cut with the ellipsis
    // U+2026.
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 8);
    EXPECT_NE(label->text(), endless);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label->toolTip(), endless);
    EXPECT_EQ(FullText(label.get()), endless);
    // Text set past the helper is what the label has.
    label->setText(QStringLiteral("other"));
    EXPECT_EQ(FullText(label.get()), QStringLiteral("other"));
}

TEST(WindowLook, CentresOnAVisibleOwnerOrElseOnTheScreen)
{
    QWidget owner;
    owner.setGeometry(100, 80, 600, 400);
    QWidget window;
    window.resize(200, 100);

    // The owner was never shown, so the window is centred on the primary screen; a 2-pixel
    // tolerance absorbs rounding.
    CentreOn(&window, &owner); // owner hidden: the screen
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 2);

    owner.show();
    CentreOn(&window, &owner);
    EXPECT_LE((window.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);

    // An owner near the screen's corner: the window stays on the screen.
    owner.setGeometry(screen.left(), screen.top(), 100, 50);
    CentreOn(&window, &owner);
    EXPECT_GE(window.frameGeometry().left(), screen.left());
    EXPECT_GE(window.frameGeometry().top(), screen.top());
}
