#include "widgets/WindowLook.h"

#include "widgets/PlainText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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

namespace {
const char* const kDesignFont = "nimboloDesignFont";
const char* const kFullText = "nimboloFullText";
const char* const kShownText = "nimboloShownText";
} // namespace

void SetFittingText(QLabel* label, const QString& text)
{
    constexpr int kSmallestPixels = 8;
    // Always from the label's own font, not one shrunk for an earlier text.
    if (!label->property(kDesignFont).isValid())
        label->setProperty(kDesignFont, label->font());
    QFont font = label->property(kDesignFont).value<QFont>();
    const int room = label->contentsRect().width();
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(font).horizontalAdvance(text) > room && pixels > kSmallestPixels)
        font.setPixelSize(--pixels);
    label->setFont(font);
    const QFontMetrics metrics(font);
    const bool fits = metrics.horizontalAdvance(text) <= room;
    label->setText(fits ? text : metrics.elidedText(text, Qt::ElideRight, room));
    label->setToolTip(fits ? QString() : PlainToolTip(text));
    label->setProperty(kFullText, fits ? QVariant() : QVariant(text));
    label->setProperty(kShownText, fits ? QVariant() : QVariant(label->text()));
}

QString FullText(const QLabel* label)
{
    // Only while the label still shows what SetFittingText made of it.
    if (label->property(kShownText).toString() == label->text() && label->property(kFullText).isValid())
        return label->property(kFullText).toString();
    return label->text();
}

void CentreOn(QWidget* window, const QWidget* owner)
{
    const QWidget* frame = owner ? owner->window() : nullptr;
    QRect area;
    if (frame && frame->isVisible() && frame != window) {
        area = frame->frameGeometry();
    } else {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    // The frame is not known before the first showing: the client area then
    // stands for it, which is off by the title bar at most.
    const QRect own = window->frameGeometry();
    QPoint topLeft = area.center() - QPoint(own.width() / 2, own.height() / 2);
    // Never above or left of the screen, where the title bar could not be reached.
    if (const QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        topLeft.setX(std::max(available.left(), std::min(topLeft.x(), available.right() - own.width())));
        topLeft.setY(std::max(available.top(), std::min(topLeft.y(), available.bottom() - own.height())));
    }
    window->move(topLeft);
}

void FitAndCentreOn(QWidget* window, const QWidget* owner)
{
    const QScreen* screen =
        owner && owner->window()->isVisible() ? owner->window()->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Room for the frame and the title bar.
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    }
    CentreOn(window, owner);
}
