/*
 * Checks that the plain-text helpers keep outside text exactly as given in tooltips, labels and
 * menu texts, even when it contains markup, lone angle brackets or entities. Shown() mirrors the
 * way Qt renders a tooltip, so the checks compare what a user would read.
 */
#include "widgets/PlainText.h"
#include "widgets/WindowLook.h"

#include <QLabel>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
// What a tooltip shows: Qt renders a text that might be rich as rich text.
QString Shown(const QString& toolTip)
{
    // Qt renders a tooltip as rich text only when the text might be rich, so only then is it
    // parsed as HTML.
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}
} // namespace

TEST(PlainText, OutsideTextIsShownAsItIsInTooltipsAndLabels)
{
    // Tags, an unclosed tag, a lone "<", an ampersand and an entity: each must read back
    // unchanged.
    for (const char* text : {"GALE <b>8</b> & more", "<p>cut", "a < b", "plain text", "&amp; stays"}) {
        const QString raw = QString::fromLatin1(text);
        EXPECT_EQ(Shown(PlainToolTip(raw)), raw) << text;
        QLabel label;
        SetPlainText(&label, raw);
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
        EXPECT_EQ(label.text(), raw);
    }
    // A single "&" would mark a menu mnemonic, so it is doubled to show as itself.
    EXPECT_EQ(PlainMenuText(QStringLiteral("A&B")), QStringLiteral("A&&B"));
}

TEST(PlainText, AFittedLabelsTooltipShowsTheWholeTextAsItIs)
{
    QLabel label;
    // 40 pixels is far too narrow for the text, so fitting must cut it and put the whole text in
    // the tooltip.
    label.resize(40, 20);
    const QString text = QStringLiteral("SE 7 & <b>gusts</b> 9 in the west, later veering");
    SetFittingText(&label, text);
    ASSERT_FALSE(label.toolTip().isEmpty());
    EXPECT_EQ(Shown(label.toolTip()), text);
}
