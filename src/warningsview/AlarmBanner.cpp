/*
 * Shows the board's alarms or, when none stand, its informational lines, and redraws on every
 * Changed signal from the board. Acknowledge acknowledges all alarms at once, and Dismiss clears
 * both cancellations and missed reception. Show calls OnShow only if the owner set it.
 */
#include "warningsview/AlarmBanner.h"

#include "platform/Clock.h"
#include "warningsview/WarningsWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace warnings;

namespace {
// Past this many alarms the banner says how many more there are.
constexpr int kLinesShown = 3;
} // namespace

TAlarmBanner::TAlarmBanner(WarningBoard& board, QWidget* parent) : QFrame(parent), board_(board)
{
    setObjectName(QStringLiteral("AlarmBanner"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    TextLabel = new QLabel;
    TextLabel->setTextFormat(Qt::PlainText);
    TextLabel->setWordWrap(true);
    AcknowledgeButton = new QPushButton;
    ShowButton = new QPushButton;
    DismissButton = new QPushButton;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(TextLabel, 1);
    layout->addWidget(AcknowledgeButton);
    layout->addWidget(ShowButton);
    layout->addWidget(DismissButton);

    connect(AcknowledgeButton, &QPushButton::clicked, &board_, &WarningBoard::AcknowledgeAll);
    connect(DismissButton, &QPushButton::clicked, this, [this] {
        board_.DismissCancellations();
        board_.DismissMissedReception();
    });
    connect(ShowButton, &QPushButton::clicked, this, [this] {
        if (OnShow)
            OnShow();
    });
    // Every board change redraws the banner; Retranslate also calls Refill, so new button words
    // and lines appear together.
    connect(&board_, &WarningBoard::Changed, this, &TAlarmBanner::Refill);
    Retranslate();
}

void TAlarmBanner::Retranslate()
{
    AcknowledgeButton->setText(WarnWord::T("Warnings.Acknowledge"));
    ShowButton->setText(WarnWord::T("Warnings.Show"));
    DismissButton->setText(WarnWord::T("Warnings.Dismiss"));
    Refill();
}

void TAlarmBanner::Refill()
{
    const QList<Alarm> alarms = board_.ActiveAlarms();
    const QList<AreaRow> cancelled = board_.Cancellations();
    alarming_ = !alarms.isEmpty();
    QStringList lines;
    // While the state is not known now, what was last known stays in view.
    const QStringList stale = WarnWord::StaleLines(board_, TheClock().NowUtc());
    // With alarms, AlarmLines gets kLinesShown as its limit, and at most kLinesShown stale lines
    // follow, so 5 stale lines add only 3.
    if (alarming_) {
        lines = WarnWord::AlarmLines(alarms, kLinesShown);
        for (int i = 0; i < stale.size() && i < kLinesShown; ++i)
            lines.append(stale[i]);
    } else {
        // Without alarms, every stale line shows first. Then one line names the cancelled areas,
        // and one lists each missed type with its count, such as "WODL45 (2)".
        lines = stale;
        QStringList names;
        for (const AreaRow& row : cancelled)
            names.append(WarnWord::AreaName(row.Id));
        if (!names.isEmpty())
            lines.append(WarnWord::T("Warnings.BannerCancelled").arg(names.join(QStringLiteral(", "))));
        QStringList missed;
        for (const TypeHealth& h : board_.MissedReception())
            missed.append(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(h.Heading)).arg(h.Missed));
        if (!missed.isEmpty())
            lines.append(WarnWord::T("Warnings.BannerMissed").arg(missed.join(QStringLiteral(", "))));
    }
    // In demo mode only the first line gets the title.
    if (!lines.isEmpty() && WarnWord::Demo())
        lines.first() = WarnWord::Titled(lines.first());
    TextLabel->setText(lines.join(QLatin1Char('\n')));
    // Acknowledge shows only while alarming and Dismiss only when not, since Dismiss acts on the
    // informational lines; Show is always visible.
    AcknowledgeButton->setVisible(alarming_);
    DismissButton->setVisible(!alarming_);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, alarming_ ? QColor(0xff, 0xd6, 0xd0) : QColor(0xdc, 0xea, 0xf8));
    palette.setColor(QPalette::WindowText, alarming_ ? QColor(0x8b, 0, 0) : QColor(0x1f, 0x3a, 0x5c));
    setPalette(palette);
    QFont font = TextLabel->font();
    font.setBold(alarming_);
    TextLabel->setFont(font);
    // With no alarm, stale state, cancellation or missed type, the banner hides and takes no
    // space.
    setVisible(!lines.isEmpty());
}
