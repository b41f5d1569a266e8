/*
 * Keeps outside text literal: a tooltip is escaped into a whitespace-keeping paragraph only when
 * Qt would take it for rich text, ampersands in menu captions are doubled, and labels switch to
 * plain format.
 */
#include "widgets/PlainText.h"

#include <QLabel>
#include <QTextDocument>

QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString PlainMenuText(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

void MakePlain(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
}

void SetPlainText(QLabel* label, const QString& text)
{
    MakePlain(label);
    label->setText(text);
}
