#pragma once

#include "history/History.h"
#include "history/HistoryReader.h"
#include "historyview/WarningTimeline.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QToolButton;
class THistoryResultsModel;
class THistorySearch;

// The History window: every bulletin ever received, searched as the user
// types (off the interface thread), filtered by type, date, sea area and
// warnings, newest first with the words found in bold; a result opens in a
// text view with print and save; export and "delete older than".
class THistoryForm : public QWidget
{
    Q_OBJECT

public:
    explicit THistoryForm(THistory& history, QWidget* parent = nullptr);
    ~THistoryForm() override;

    // Shows the window in front, in the current language, with fresh results.
    void ShowAndRaise();
    void Retranslate();

    // The filters as the controls set them.
    HistoryFilter CurrentFilter() const;
    // Sea areas the area filter offers: the name shown and every name that
    // counts for it in a text.
    struct AreaChoice
    {
        QString Shown;
        QStringList Names;
        QByteArray PlaceId; // a place of the gazetteer: shown in the interface language
    };
    void SetAreaChoices(const QList<AreaChoice>& areas);

    // --- handlers
    void RunSearch();
    void ShowSelected();
    void ShowCopy(int index);
    void PrintClick();
    void SaveClick();
    void ExportClick(bool selectionOnly);
    void ExportTo(const QString& path, bool selectionOnly);
    void DeleteOlderClick();
    void DeleteOlderThan(const QDate& day);

    // --- components
    QLabel* OffLabel = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QComboBox* TypeCombo = nullptr;
    QCheckBox* FromCheck = nullptr;
    QDateEdit* FromDate = nullptr;
    QCheckBox* ToCheck = nullptr;
    QDateEdit* ToDate = nullptr;
    QComboBox* AreaCombo = nullptr;
    QCheckBox* WarningsCheck = nullptr;
    QTabWidget* Tabs = nullptr;
    QSplitter* Splitter = nullptr;
    QTableView* Results = nullptr;
    QComboBox* CopyCombo = nullptr;
    QLabel* CopyLabel = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPlainTextEdit* TextView = nullptr;
    QLabel* StatusLabel = nullptr;
    QToolButton* ExportButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QTimer* SearchTimer = nullptr;
    QWidget* TimelinePage = nullptr;
    QTableWidget* TimelineTable = nullptr; // a row per place, a column per WODL45

    THistoryResultsModel* Model() const { return model_; }
    THistorySearch* Search() const { return search_.get(); }

private:
    void CreateComponents();
    void ConnectHandlers();
    void ConnectSearch();
    void ApplyOffState();
    void ScheduleSearch(int ms);
    void LoadTimeline();
    void ShowTimeline(const WarningTimeline& timeline);
    void ShowStatus(const QString& text);
    QString FoundText(qint64 count) const;
    QList<qint64> SelectedIds() const;

    THistory& history_;
    std::unique_ptr<THistorySearch> search_;
    THistoryResultsModel* model_ = nullptr;
    QList<AreaChoice> areas_;
    WarningTimeline timeline_;
    QList<HistoryCopy> copies_;
    qint64 shownId_ = -1;
    qint64 wantedId_ = -1;
    bool searched_ = false;
    int searchGeneration_ = 0; // the history file the search reads
};
