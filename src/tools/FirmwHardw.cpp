/*
 * Types a report about the receiver into a read-only text area. Each window activation rebuilds
 * the report through BuildInfoText, which asks WetterData for the firmware version and battery,
 * and restarts a 3 ms timer that hands one character per tick to TypeChar. The report and the
 * typing position live in the globals InfoText and InfoPos rather than in the object. TypeChar
 * keeps lineCount_ in step with the editor's blocks and drops the oldest block once there are more
 * than kMaxMemoLines.
 */
#include "tools/FirmwHardw.h"

#include "platform/LocaleFacts.h"
#include "store/WetterData.h"
#include "translation/Localize.h"
#include "widgets/WindowLook.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

// InfoPos 1 points at the first character; a value past size() means the typing is done.
QString InfoText;
int InfoPos = 0;

namespace {
constexpr int kMaxMemoLines = 500;
const QChar kLineFeed(u'\n');
} // namespace

TFirmwareHardware::TFirmwareHardware(ToolHooks hooks, QWidget* parent)
    : QDialog(parent), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("FirmwareHardware"));
    UseToolWindowFont(this);
    setFixedSize(265, 181);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    Timer1 = new QTimer(this);
    Timer1->setInterval(3);
    connect(Timer1, &QTimer::timeout, this, &TFirmwareHardware::Timer1Timer);

    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setGeometry(96, 147, 75, 25);
    connect(CloseButton, &QPushButton::clicked, this, &TFirmwareHardware::CloseButtonClick);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(2, 8, 263, 129);
    Memo1->setReadOnly(true);
    Memo1->setFont(FixedPitchFont());
    Memo1->setUndoRedoEnabled(false);

    UpdateCaptions();
}

void TFirmwareHardware::UpdateCaptions()
{
    setWindowTitle(Translate(QStringLiteral("FirmwHardw.Caption")));
    CloseButton->setText(Translate(QStringLiteral("CLOSE")));
}

void TFirmwareHardware::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        CentreOn(this, hooks_.Owner);
    QDialog::showEvent(event);
}

bool TFirmwareHardware::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Runs after the base class has handled the event, on every activation, so switching back to
    // the window types the report again from the start.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

bool TFirmwareHardware::IsWindowsNT()
{
    return ::IsWindowsNT();
}

QString TFirmwareHardware::KiloBytesText(int pages)
{
    // e.g. 8192 pages: 8192 * 264 = 2162688 bytes, / 1024 = 2112; the product is formed in 64
    // bits.
    return QString::number(qint64(pages) * 264 / 1024) + QStringLiteral(" kByte");
}

QString TFirmwareHardware::VersionText(int version)
{
    // Zero or below, as when there is no store, gives a single space; otherwise the last digit is
    // the minor number, e.g. 21 gives 2.1 and 105 gives 10.5.
    if (version <= 0)
        return QStringLiteral(" ");
    return QString::number(version / 10) + QLatin1Char('.') + QString::number(version % 10);
}

int TFirmwareHardware::BatteryFigure(qint32 value)
{
    // value / 136.8 with the fraction dropped, in whole numbers so that no
    // rounding of 136.8 can tip a figure over.
    return int(qint64(value) * 10 / 1368);
}

QString TFirmwareHardware::BuildInfoText()
{
    QString text =
        QStringLiteral("* ") + Translate(QStringLiteral("PRGNAME")) + QStringLiteral(" *") + kLineFeed;

    const int version = WetterData ? WetterData->QueryFirmwareVersion() : 0;
    text += QStringLiteral("- ") + Translate(QStringLiteral("FirmwHardw.NimboloFirmware")) +
            QStringLiteral(": ") + VersionText(version) + kLineFeed;

    text += QStringLiteral("- ") + Translate(QStringLiteral("FirmwHardw.MaxMemory")) + QStringLiteral(": ") +
            KiloBytesText(MaxMemoryPages) + kLineFeed;
    // The memory in use is listed only for a detected version of 20 or more, the same bound that
    // decides whether the battery can be asked.
    if (DetectedFirmwareVersion >= 20)
        text += QStringLiteral("- ") + Translate(QStringLiteral("FirmwHardw.MemoryInUse")) +
                QStringLiteral(": ") + KiloBytesText(MemoryPagesInUse) + kLineFeed;

    // Used as they stand when there is no store; the same values are written for old firmware.
    qint32 batteryValue = 160;
    quint8 batteryKind = 1;
    if (WetterData) {
        if (DetectedFirmwareVersion < 20) {
            // Firmware before 2.0 cannot be asked; show the standard NiMH pack.
            WetterData->BatteryKind = 1;
            WetterData->BatteryValue = 160;
        } else {
            WetterData->QueryBatteryType();
        }
        batteryKind = WetterData->BatteryKind;
        batteryValue = WetterData->BatteryValue;
    }

    QString figure = QString::number(BatteryFigure(batteryValue));
    // Kinds other than 1 and 2 show the figure alone, with no pack line.
    if (batteryKind == 1)
        figure += kLineFeed + QStringLiteral("- NiMH ") + Translate(QStringLiteral("MainForm.Akku"));
    else if (batteryKind == 2)
        figure += kLineFeed + QStringLiteral("- Li-Ion ") + Translate(QStringLiteral("MainForm.Akku"));
    text +=
        QStringLiteral("- ") + Translate(QStringLiteral("FirmwHardw.Akku")) + QStringLiteral(": ") + figure;
    return text;
}

void TFirmwareHardware::FormActivate()
{
    UpdateCaptions();
    Memo1->clear();
    lineCount_ = 0;
    Memo1->setFocus();
    InfoText = BuildInfoText();
    // Typing starts from the first character; the timer is restarted even if a previous run was
    // still going.
    InfoPos = 1;
    Timer1->start();
}

void TFirmwareHardware::Timer1Timer()
{
    // Once InfoPos passes the end, the timer stops and focus moves to the close button; an empty
    // report stops at the first tick.
    if (InfoPos > InfoText.size()) {
        Timer1->stop();
        CloseButton->setFocus();
        return;
    }
    TypeChar(InfoText.at(InfoPos - 1));
    ++InfoPos;
}

void TFirmwareHardware::TypeChar(QChar character)
{
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    // A cleared editor holds one empty block, so the count becomes 1 before the first line feed
    // adds a second.
    if (lineCount_ == 0)
        lineCount_ = 1; // an empty editor already shows one empty line
    if (character == kLineFeed) {
        cursor.insertBlock();
        // The block count is held at kMaxMemoLines by removing the first block together with its
        // separator.
        if (++lineCount_ > kMaxMemoLines) {
            QTextCursor first(Memo1->document()->firstBlock());
            first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            first.removeSelectedText();
            --lineCount_;
        }
    } else if (character != QChar(u'\r')) {
        cursor.insertText(QString(character));
    }
}

void TFirmwareHardware::CloseButtonClick()
{
    // A typing run still going on finishes into the hidden window; the next
    // activation starts afresh.
    close();
}
