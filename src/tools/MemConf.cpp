/*
 * Builds a dialog whose slider picks a number of receiver memory pages between kMinPages and
 * MaxMemoryPages, with labels showing the minimum, the maximum and the current choice in
 * kilobytes. Each non-spontaneous show runs FormShow, which re-reads MaxMemoryPages and
 * MemoryPagesInUse, so the range and the starting value follow the store's current figures. Moving
 * the slider only updates the current label through TrackBar1Change. OK and Cancel just end the
 * dialog with accept or reject, and Escape is swallowed.
 */
#include "tools/MemConf.h"

#include "store/WetterData.h"
#include "translation/Localize.h"
#include "widgets/WindowLook.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include <algorithm>

TMemoryConfig::TMemoryConfig(ToolHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("MemoryConfig"));
    UseToolWindowFont(this);
    setFixedSize(274, 228);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Speicher = new QGroupBox(this);
    Speicher->setObjectName(QStringLiteral("Speicher"));
    Speicher->setGeometry(8, 8, 257, 97);

    TrackBar1 = new QSlider(Qt::Horizontal, Speicher);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(24, 24, 209, 33);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    // A range of a single value until FormShow sets the real bounds.
    TrackBar1->setRange(kMinPages, kMinPages);
    connect(TrackBar1, &QSlider::valueChanged, this, &TMemoryConfig::TrackBar1Change);

    Min = PlainLabel(Speicher);
    Min->setObjectName(QStringLiteral("Min"));
    Min->move(8, 56);
    Max = PlainLabel(Speicher);
    Max->setObjectName(QStringLiteral("Max"));
    Max->move(200, 56);
    Ist = PlainLabel(Speicher);
    Ist->setObjectName(QStringLiteral("Ist"));
    Ist->move(104, 72);

    OkButton = new QPushButton(this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(80, 200, 81, 25);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);

    CancelButton = new QPushButton(this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(168, 200, 97, 25);
    // Cancel is the default button, so Enter rejects rather than accepts a change to the memory
    // layout.
    CancelButton->setDefault(true);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    Warnung = new QGroupBox(this);
    Warnung->setObjectName(QStringLiteral("Warnung"));
    Warnung->setGeometry(8, 112, 257, 81);

    MemExplanation = PlainLabel(Warnung);
    MemExplanation->setObjectName(QStringLiteral("MemExplanation"));
    MemExplanation->setGeometry(8, 23, 241, 26);
    MemExplanation->setWordWrap(true);
    MemExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    MemQuestion = PlainLabel(Warnung);
    MemQuestion->setObjectName(QStringLiteral("MemQuestion"));
    MemQuestion->setGeometry(8, 56, 241, 17);
    MemQuestion->setAlignment(Qt::AlignCenter);
    // The question gets its own 13-pixel font instead of the tool window font.
    QFont questionFont(QStringLiteral("MS Sans Serif"));
    questionFont.setStyleHint(QFont::SansSerif);
    questionFont.setPixelSize(13);
    MemQuestion->setFont(questionFont);

    UpdateCaptions();
}

void TMemoryConfig::UpdateCaptions()
{
    setWindowTitle(Translate(QStringLiteral("MemoryConfig.Caption")));
    Speicher->setTitle(Translate(QStringLiteral("MemoryConfig.Speicher")));
    Warnung->setTitle(Translate(QStringLiteral("MemoryConfig.Warnung")));
    MemExplanation->setText(Translate(QStringLiteral("MemoryConfig.MemExplanation1")) + QLatin1Char(' ') +
                            Translate(QStringLiteral("MemoryConfig.MemExplanation2")));
    MemQuestion->setText(Translate(QStringLiteral("MemoryConfig.MemQuestion")));
    CancelButton->setText(Translate(QStringLiteral("CANCEL")));
    OkButton->setText(Translate(QStringLiteral("OK")));
}

QString TMemoryConfig::SizeText(int pages)
{
    // e.g. the minimum of 512 pages: 512 * 264 = 135168 bytes, / 1024 = 132.
    return QString::number(qint64(pages) * 264 / 1024) + QStringLiteral(" kByte");
}

void TMemoryConfig::showEvent(QShowEvent* event)
{
    // FormShow runs before the base class shows the window, so the labels are sized when it
    // appears; spontaneous shows, such as restoring from minimised, leave the slider where the
    // user put it.
    if (!event->spontaneous()) {
        CentreOn(this, hooks_.Owner);
        FormShow();
    }
    QDialog::showEvent(event);
}

void TMemoryConfig::FormShow()
{
    // The slider cannot go below its minimum; a smaller capacity (never
    // offered by the caller) leaves it pinned there.
    const int maximum = std::max(int(kMinPages), MaxMemoryPages);
    TrackBar1->setRange(kMinPages, maximum);
    // A value in use outside the range is clamped, e.g. 300 becomes 512.
    TrackBar1->setValue(std::clamp(MemoryPagesInUse, int(kMinPages), maximum));

    // A step of zero would leave the arrow keys dead on a very narrow range.
    const int step = std::max(1, (maximum - kMinPages) / 10);
    TrackBar1->setPageStep(step);
    TrackBar1->setSingleStep(step);
    TrackBar1->setTickInterval(step);

    Min->setText(SizeText(TrackBar1->minimum()));
    Min->adjustSize();
    Max->setText(SizeText(TrackBar1->maximum()));
    Max->adjustSize();
    // A wide font must not push the figure past the group box's edge.
    Max->move(std::min(200, Speicher->width() - 8 - Max->width()), 56);
    // setValue emits valueChanged only when the value changes, so the current label is set here
    // explicitly.
    TrackBar1Change();
    TrackBar1->setFocus();
}

void TMemoryConfig::TrackBar1Change()
{
    Ist->setText(SizeText(TrackBar1->value()));
    Ist->adjustSize();
}

void TMemoryConfig::keyPressEvent(QKeyEvent* event)
{
    // No button answers Escape: the dialog ends through its buttons or the
    // close box.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
