/*
 * Gathers the bulletins a briefing needs and shows the composed page in a window. BriefingFeed
 * keeps messages filed while the program runs in two capped lists and, when asked, adds the issues
 * read from the history file. TBriefingForm builds a Request from the clock, the user's areas, the
 * position and the broadcast catalogue, composes it and shows it, printing and saving the last
 * composed briefing. BriefingWiring owns the feed and the form, created at the first Show,
 * refreshes a visible form after each used message and calls Update every minute.
 */
#include "briefing/BriefingWindow.h"

#include "briefing/BriefingPage.h"
#include "briefing/BriefingSources.h"
#include "bulletins/Gazetteer.h"
#include "history/HistoryReader.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/UserNotifier.h"
#include "synop/Synop.h"
#include "translation/Localize.h"
#include "warnings/WarningSettings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolBar>

namespace briefing {
namespace {

// A message counts when any of its lines contains one of these headings or markers anywhere in the
// line.
bool Used(const TLines& lines)
{
    for (const auto& line : lines) {
        const QByteArrayView l(line);
        if (l.contains("WODL45") || l.contains("FQEN50") || l.contains("FQEN51") || l.contains("FQDL50") ||
            l.contains("FQDL51") || l.contains("FQEW57") || l.contains("BBXX"))
            return true;
    }
    return false;
}

QString LanguageCode()
{
    // Falls back to "en" when the translation is empty; otherwise the first two letters,
    // lowercased, so "de_DE" gives "de".
    const QString code = Translate(QStringLiteral("LanguageCode"));
    return code.isEmpty() ? QStringLiteral("en") : code.left(2).toLower();
}

} // namespace

BriefingFeed::BriefingFeed(QString historyPath) : historyPath_(std::move(historyPath)) {}

bool BriefingFeed::Add(const FiledMessage& filed)
{
    if (!Used(filed.Lines))
        return false;
    QByteArray text;
    // Each line gets CR LF after it, the last one included.
    for (const auto& line : filed.Lines)
        text += line + "\r\n";
    // enough issues of every type for "since when" and "changes"; ship
    // reports apart, so that a busy night of them never pushes those out
    QList<Source>& list = filed.Type == 20 ? ships_ : filed_; // 20: the ship reports' type
    list.append({text, filed.ReceivedUtc});
    // Each list holds at most 200 entries; the oldest is dropped first.
    if (list.size() > 200)
        list.removeFirst();
    return true;
}

QList<Source> BriefingFeed::Sources(const QDateTime& nowUtc, bool* historyRead)
{
    QList<Source> out;
    // Stays false when no path is set, the file is absent or reading fails; Refresh passes this as
    // ReceptionKnown, so then no slot is called missed.
    bool read = false;
    if (!historyPath_.isEmpty() && QFileInfo::exists(historyPath_)) {
        THistoryReader reader;
        read = reader.Open(historyPath_) && SourcesFromHistory(reader, nowUtc, out);
    }
    if (historyRead)
        *historyRead = read;
    out += filed_;
    out += ships_;
    return out;
}

TBriefingForm::TBriefingForm(BriefingFeed& feed, QWidget* parent) : QMainWindow(parent), feed_(feed)
{
    setObjectName(QStringLiteral("BriefingForm"));
    resize(820, 900);
    Page = new QTextBrowser(this);
    Page->setObjectName(QStringLiteral("BriefingPage"));
    setCentralWidget(Page);
    QToolBar* bar = addToolBar(QStringLiteral("Briefing"));
    bar->setObjectName(QStringLiteral("BriefingToolBar"));
    bar->setMovable(false);
    // Texts stay empty here and are set in each Refresh, so they follow the current language.
    PrintAction = bar->addAction(QString(), this, &TBriefingForm::PrintClick);
    PdfAction = bar->addAction(QString(), this, &TBriefingForm::SavePdfClick);
    CloseAction = bar->addAction(QString(), this, &QWidget::close);
}

void TBriefingForm::ShowAndRaise()
{
    Refresh();
    show();
    raise();
    activateWindow();
}

void TBriefingForm::Refresh()
{
    setWindowTitle(Translate(QStringLiteral("Briefing.Title")));
    PrintAction->setText(Translate(QStringLiteral("Briefing.Print")));
    PdfAction->setText(Translate(QStringLiteral("Briefing.SavePdf")));
    CloseAction->setText(Translate(QStringLiteral("Briefing.Close")));
    Request request;
    request.NowUtc = TheClock().NowUtc();
    request.Areas = UserAreas();
    request.Position = BriefingPosition();
    request.Slots.insert("WODL45", ParseSlots(TypeBroadcastTimes[16]));
    request.Slots.insert("FQEN50", ParseSlots(TypeBroadcastTimes[4]));
    request.Slots.insert("FQEN51", ParseSlots(TypeBroadcastTimes[5]));
    request.MarkTexts = [](const QString& key) {
        // Without a Synop decoder every mark text is empty.
        return Synop ? FromAnsi(Synop->LookupText(key.toLatin1())) : QString();
    };
    const QList<Source> sources = feed_.Sources(request.NowUtc, &request.ReceptionKnown);
    briefing_ = Compose(
        request, sources, [](const QString& key) { return Translate(key); }, LanguageCode());
    // The scroll position is kept so that a refresh does not throw the reader back to the top.
    const int scroll = Page->verticalScrollBar() ? Page->verticalScrollBar()->value() : 0;
    Page->setHtml(PageHtml(briefing_));
    if (Page->verticalScrollBar())
        Page->verticalScrollBar()->setValue(scroll);
}

void TBriefingForm::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Prints the briefing of the last Refresh; nothing is composed anew here.
    if (dialog.exec() == QDialog::Accepted)
        PaintPage(briefing_, printer);
}

bool TBriefingForm::SavePdf(const QString& path)
{
    QString error;
    if (WritePdf(briefing_, path, &error))
        return true;
    NotifyUser(Translate(QStringLiteral("Briefing.SaveFailed")).arg(path + QStringLiteral(": ") + error));
    return false;
}

void TBriefingForm::SavePdfClick()
{
    const QString path = QFileDialog::getSaveFileName(
        this, Translate(QStringLiteral("Briefing.SavePdf")).remove(QStringLiteral("...")),
        QStringLiteral("briefing.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        SavePdf(path);
}

QList<QByteArray> UserAreas()
{
    QList<QByteArray> out;
    // Only ids the gazetteer knows are kept; unknown or empty entries of the comma-separated
    // setting drop out.
    for (const QByteArray& id : warnings::kMyAreasSetting.Read().toLatin1().split(','))
        if (bulletins::FindPlace(id))
            out.append(id);
    return out;
}

BriefingWiring::BriefingWiring(const QString& historyPath) : feed_(historyPath)
{
    // Single shot at interval 0: several messages filed in one pass of the event loop give one
    // refresh, and only a visible form is refreshed.
    refresh_.setSingleShot(true);
    refresh_.setInterval(0);
    QObject::connect(&refresh_, &QTimer::timeout, [this] {
        if (form_ && form_->isVisible())
            form_->Refresh();
    });
    minute_.setInterval(60 * 1000);
    QObject::connect(&minute_, &QTimer::timeout, [this] { Update(); });
    minute_.start();
}

BriefingWiring::~BriefingWiring() = default;

FiledMessageListener BriefingWiring::Listener()
{
    return [this](const FiledMessage& filed) {
        if (feed_.Add(filed))
            refresh_.start();
    };
}

void BriefingWiring::AddToFileMenu(QMenu* fileMenu)
{
    if (!fileMenu)
        return;
    // The item goes before the first separator; with none, insertAction with nullptr appends it at
    // the end.
    QAction* before = nullptr;
    for (QAction* a : fileMenu->actions())
        if (a->isSeparator()) {
            before = a;
            break;
        }
    auto* item = new QAction(Translate(QStringLiteral("Briefing.MenuItem")), fileMenu);
    item->setObjectName(QStringLiteral("BriefingMenuItem"));
    fileMenu->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, item, [this] { Show(); });
    // the menu's texts follow the language when it opens
    QObject::connect(fileMenu, &QMenu::aboutToShow, item,
                     [item] { item->setText(Translate(QStringLiteral("Briefing.MenuItem"))); });
}

void BriefingWiring::Show()
{
    // The form is created on first use and then kept, so later calls only refresh and raise it.
    if (!form_)
        form_ = std::make_unique<TBriefingForm>(feed_);
    form_->ShowAndRaise();
}

} // namespace briefing
