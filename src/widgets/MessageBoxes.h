#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every message box and every modal window of the windows goes through
// here, so tests can answer them without a modal loop.
struct MessageBoxRequest
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Title;
    QString Text; // always shown as plain text
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    QWidget* Parent = nullptr; // the window the box belongs to and is centred on
    bool StayOnTop = false;    // raised above every other window (a box without a window of its own)
};

using MessageBoxHook = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
using ModalHook = std::function<int(QDialog&)>;

// An empty hook restores the real boxes and modal loops.
void SetMessageBoxHook(MessageBoxHook hook);
void SetModalHook(ModalHook hook);

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request);
// Shows a dialog modally; its result (QDialog::Accepted or Rejected).
int ShowModal(QDialog& dialog);

// The application's title (the program name and version), used as the title
// of plain message boxes; the application name until the captions are set.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
