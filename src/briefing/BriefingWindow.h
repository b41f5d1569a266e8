#pragma once

#include "briefing/Briefing.h"
#include "store/WetterData.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

class QMenu;
class QTextBrowser;
class QAction;

namespace briefing {

// The bulletins the briefing window uses: the last issues of each type the
// store files, and at the window's first opening the history's.
class BriefingFeed
{
public:
    // "history.sqlite"; empty: only what is filed during the run.
    explicit BriefingFeed(QString historyPath = QString());
    // For the store's hook after filing; true when the briefing uses it.
    bool Add(const FiledMessage& filed);
    // historyRead: whether the history was read (without it the feed knows
    // only what came during the run).
    QList<Source> Sources(const QDateTime& nowUtc, bool* historyRead = nullptr);

private:
    QString historyPath_;
    QList<Source> filed_;
    QList<Source> ships_;
};

// The briefing window: the page, Print, Save as PDF, Close. It composes
// anew when shown and when a bulletin it uses arrives.
class TBriefingForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TBriefingForm(BriefingFeed& feed, QWidget* parent = nullptr);
    void ShowAndRaise();
    void Refresh();
    const Briefing& Current() const { return briefing_; }
    QTextBrowser* Page = nullptr;

    void PrintClick();
    bool SavePdf(const QString& path);
    void SavePdfClick();

private:
    BriefingFeed& feed_;
    Briefing briefing_;
    QAction* PrintAction = nullptr;
    QAction* PdfAction = nullptr;
    QAction* CloseAction = nullptr;
};

// The user's areas (those the warnings window was told to watch), as ids.
QList<QByteArray> UserAreas();

// The briefing's wiring, in one place: a listener for the store's filing
// hook, the item in the main window's File menu, the window made on first use.
class BriefingWiring
{
public:
    explicit BriefingWiring(const QString& historyPath);
    ~BriefingWiring();
    FiledMessageListener Listener();
    // Adds "Briefing" to the menu, after its last item before the first separator.
    void AddToFileMenu(QMenu* fileMenu);
    void Show();
    TBriefingForm* Form() const { return form_.get(); }
    // Something the open page shows has changed (the own position's source):
    // it is composed anew once the current events are done.
    void Update() { refresh_.start(); }

private:
    BriefingFeed feed_;
    std::unique_ptr<TBriefingForm> form_;
    QTimer refresh_; // one refresh after a run of filings
    QTimer minute_;  // the ages on an open page stay true in hours of silence
};

} // namespace briefing
