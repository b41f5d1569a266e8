#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDialog>

namespace {
MessageBoxHook& BoxHook()
{
    static MessageBoxHook hook;
    return hook;
}

ModalHook& DialogHook()
{
    static ModalHook hook;
    return hook;
}
} // namespace

void SetMessageBoxHook(MessageBoxHook hook)
{
    BoxHook() = std::move(hook);
}

void SetModalHook(ModalHook hook)
{
    DialogHook() = std::move(hook);
}

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& given)
{
    // A box that names no window belongs to the one the user works in, and
    // opens over it.
    MessageBoxRequest request = given;
    if (!request.Parent && !request.StayOnTop)
        request.Parent = QApplication::activeWindow();
    if (BoxHook())
        return BoxHook()(request);
    QMessageBox box(request.Icon, request.Title, request.Text, request.Buttons, request.Parent);
    // Bulletins and language files may hold "<": never let the box guess HTML.
    box.setTextFormat(Qt::PlainText);
    if (request.DefaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.DefaultButton);
    if (request.StayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int ShowModal(QDialog& dialog)
{
    if (DialogHook())
        return DialogHook()(dialog);
    return dialog.exec();
}

namespace {
QString& TitleSlot()
{
    static QString title;
    return title;
}
} // namespace

void SetApplicationTitle(const QString& title)
{
    TitleSlot() = title;
}

QString ApplicationTitle()
{
    return TitleSlot().isEmpty() ? QCoreApplication::applicationName() : TitleSlot();
}
