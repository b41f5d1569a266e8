#pragma once

#include "observations/FullDecoding.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

class QCheckBox;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;

// The decoding of one ship report: the decoder's lines, or with the switch
// the full decoding, every line beside the group it came from and the
// plausibility marks with their reasons. The switch is remembered.
class TSynopDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TSynopDialog(QWidget* parent = nullptr);

    // Lines in Windows-1252 as the decoder gives them.
    void SetLines(const QList<QByteArray>& baseLines, const QList<DecodedLine>& fullLines);
    void ShowFull(bool full);
    bool ShowsFull() const;

    QCheckBox* FullSwitch = nullptr;
    QPlainTextEdit* BaseView = nullptr;
    QTreeWidget* FullView = nullptr;

private:
    QStackedWidget* pages_ = nullptr;
};
