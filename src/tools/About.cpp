#include "tools/About.h"

#include "platform/Folders.h"
#include "platform/Version.h"
#include "platform/WebAddress.h"
#include "store/WetterData.h"
#include "translation/Localize.h"
#include "widgets/WindowLook.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcAbout, "nimbolo.about")
const QString kVersion = QLatin1String(kVersionText);

QLabel* CentredLabel(QWidget* parent, const char* name, int top)
{
    QLabel* label = PlainLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(8, top, 241, 13);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One band of sea: a sine line from the left edge to the right, closed
// downwards to the bottom of the picture.
QPainterPath WaveBand(double baseline, double amplitude, double wavelength, double phase, int width,
                      int bottom)
{
    QPainterPath path;
    path.moveTo(0, bottom);
    for (int x = 0; x <= width; x += 2)
        path.lineTo(x, baseline + amplitude * std::sin((x + phase) * 2 * M_PI / wavelength));
    path.lineTo(width, bottom);
    path.closeSubpath();
    return path;
}
} // namespace

TAboutForm::TAboutForm(ToolHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(265, 226);
    UseToolWindowFont(this);
    setAutoFillBackground(true);
    QPalette framePalette = palette();
    framePalette.setColor(QPalette::Window, Qt::black);
    setPalette(framePalette);

    // The start phase must end even if anything later in creation goes wrong,
    // so the timer runs before everything else.
    Timer = new QTimer(this);
    Timer->setInterval(1500);
    connect(Timer, &QTimer::timeout, this, &TAboutForm::TimerTimer);
    Timer->start();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(3, 3, 259, 221);
    Panel1->setAutoFillBackground(true);
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, Qt::white);
    panelPalette.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(panelPalette);

    OkButton = new QPushButton(Panel1);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(92, 188, 75, 25);
    OkButton->setVisible(false);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    LabelNameLong = CentredLabel(Panel1, "LabelNameLong", 136);
    LabelCopyright = CentredLabel(Panel1, "LabelCopyright", 152);
    LabelVersion = CentredLabel(Panel1, "LabelVersion", 120);
    LinkLabel = CentredLabel(Panel1, "LinkLabel", 168);
    QFont linkFont(QStringLiteral("MS Sans Serif"));
    linkFont.setStyleHint(QFont::SansSerif);
    linkFont.setPixelSize(11);
    linkFont.setUnderline(true);
    LinkLabel->setFont(linkFont);
    QPalette linkPalette = LinkLabel->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    LinkLabel->setPalette(linkPalette);
    LinkLabel->setCursor(Qt::PointingHandCursor);
    LinkLabel->installEventFilter(this);

    Logo = new QLabel(Panel1);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setGeometry(11, 8, kLogoWidth, kLogoHeight);
    Logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Logo->setPixmap(BuiltInLogo());

    FormCreate();
    // The window is the start window: it shows itself once it exists.
    show();
}

void TAboutForm::FormCreate()
{
    UpdateCaptions();
    // A picture of the user's own, found whatever the letter case of its name.
    // The main window has settled the program folder before any tool window exists.
    if (ProgramFolder.isEmpty())
        return;
    const QString logoFile = FindFileIgnoringCase(ProgramFolder, QStringLiteral("logo.bmp"));
    if (logoFile.isEmpty())
        return;
    QImageReader reader(logoFile);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcAbout, "%s: %s", qPrintable(logoFile), qPrintable(reader.errorString()));
        return; // the built-in picture stays
    }
    Logo->setPixmap(QPixmap::fromImage(image));
    LogoFromFile = true;
}

void TAboutForm::UpdateCaptions()
{
    // The labels are as wide as the picture; a long translation gets a
    // smaller font rather than losing its end.
    SetFittingText(LabelVersion, Translate(QStringLiteral("AboutVersion")) + QStringLiteral(": ") + kVersion);
    SetFittingText(LabelNameLong, Translate(QStringLiteral("PRGNAMELONG")));
    SetFittingText(LabelCopyright, Translate(QStringLiteral("COPYRIGHT")));
    SetFittingText(LinkLabel, Translate(QStringLiteral("WWW")));
    OkButton->setText(Translate(QStringLiteral("OK")));
    setWindowTitle(Translate(QStringLiteral("PRGNAME")) + QLatin1Char(' ') + kVersion);
}

void TAboutForm::TimerTimer()
{
    if (hooks_.ShowMainWindow)
        hooks_.ShowMainWindow();
    hide();
    Timer->stop();
    OkButton->setVisible(true);
}

void TAboutForm::LinkLabelClick()
{
    // The text comes from a language file: only a real web address is handed
    // to the desktop, never a path or a program.
    const QUrl url = WebAddressOf(FullText(LinkLabel));
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LinkLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && LinkLabel->rect().contains(mouse->position().toPoint())) {
            LinkLabelClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // At start the main window is still hidden: then on the screen's centre.
    if (!event->spontaneous())
        CentreOn(this, hooks_.Owner);
    QDialog::showEvent(event);
}

QPixmap TAboutForm::BuiltInLogo()
{
    const int w = kLogoWidth;
    const int h = kLogoHeight;
    QPixmap picture(w, h);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // Sky: deep blue at the top, pale at the horizon.
    const int horizon = 74;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(24, 62, 120));
    sky.setColorAt(1.0, QColor(190, 220, 240));
    p.fillRect(0, 0, w, horizon, sky);

    // Sea in three bands, darker towards the viewer.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 96, 150));
    p.drawRect(0, horizon, w, h - horizon);
    p.setBrush(QColor(30, 78, 130));
    p.drawPath(WaveBand(84, 2.0, 34, 0, w, h));
    p.setBrush(QColor(22, 60, 108));
    p.drawPath(WaveBand(94, 2.5, 46, 11, w, h));
    p.setBrush(QColor(14, 42, 80));
    p.drawPath(WaveBand(103, 3.0, 58, 23, w, h));
    // Crests.
    p.setPen(QPen(QColor(220, 236, 248, 170), 1.2));
    p.setBrush(Qt::NoBrush);
    for (int x = 10; x < w; x += 38)
        p.drawArc(QRectF(x, 88 + (x / 38 % 2) * 8, 14, 6), 20 * 16, 140 * 16);

    // A sailing boat on the horizon.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 245, 240));
    QPolygonF sail;
    sail << QPointF(190, 50) << QPointF(190, 71) << QPointF(177, 71);
    p.drawPolygon(sail);
    QPolygonF jib;
    jib << QPointF(192, 54) << QPointF(192, 71) << QPointF(200, 71);
    p.drawPolygon(jib);
    p.setBrush(QColor(60, 40, 30));
    QPolygonF hull;
    hull << QPointF(174, 72) << QPointF(204, 72) << QPointF(200, 77) << QPointF(178, 77);
    p.drawPolygon(hull);

    // Radio waves spreading from the receiver's aerial.
    const QPointF aerialTip(58, 30);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 4; ++i) {
        const double r = 9.0 * i;
        p.setPen(QPen(QColor(255, 200, 60, 255 - i * 45), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(aerialTip.x() - r, aerialTip.y() - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
        p.drawArc(QRectF(aerialTip.x() - r, aerialTip.y() - r, 2 * r, 2 * r), 140 * 16, 80 * 16);
    }

    // The receiver: a small case with a display and two keys.
    p.setPen(QPen(QColor(200, 200, 200), 1.5));
    p.drawLine(QPointF(58, 58), aerialTip);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(aerialTip, 2.2, 2.2);
    const QRectF body(26, 56, 64, 40);
    QLinearGradient caseShade(body.topLeft(), body.bottomLeft());
    caseShade.setColorAt(0, QColor(78, 84, 92));
    caseShade.setColorAt(1, QColor(36, 40, 46));
    p.setPen(QPen(QColor(20, 22, 26), 1));
    p.setBrush(caseShade);
    p.drawRoundedRect(body, 6, 6);
    const QRectF display(32, 62, 40, 22);
    p.setBrush(QColor(150, 200, 120));
    p.setPen(QPen(QColor(20, 30, 20), 1));
    p.drawRoundedRect(display, 2, 2);
    p.setPen(QPen(QColor(40, 70, 40), 1.2));
    for (int row = 0; row < 3; ++row) {
        const double y = display.top() + 5 + row * 6;
        p.drawLine(QPointF(display.left() + 4, y), QPointF(display.right() - 4 - row * 7, y));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 120, 40));
    p.drawEllipse(QPointF(81, 67), 3.2, 3.2);
    p.setBrush(QColor(170, 176, 184));
    p.drawEllipse(QPointF(81, 78), 3.2, 3.2);

    // The name, over the sky.
    QFont nameFont(QStringLiteral("DejaVu Sans"));
    nameFont.setStyleHint(QFont::SansSerif);
    nameFont.setPixelSize(24);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    p.setFont(nameFont);
    const QRectF nameBox(96, 10, 136, 30);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(nameBox.translated(1.5, 1.5), Qt::AlignCenter, QStringLiteral("Nimbolo"));
    p.setPen(Qt::white);
    p.drawText(nameBox, Qt::AlignCenter, QStringLiteral("Nimbolo"));
    return picture;
}
