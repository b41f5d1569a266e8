/*
 * Gives the tool windows a shared look: the 11-pixel window font, an 11-pixel fixed-pitch font,
 * and labels that never read their text as rich text.
 */
#include "tools/ToolLook.h"

#include <QLabel>
#include <QWidget>

void UseToolWindowFont(QWidget* window)
{
    QFont font = window->font();
    font.setPixelSize(11);
    window->setFont(font);
}

QFont FixedPitchFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    return font;
}

QLabel* PlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
