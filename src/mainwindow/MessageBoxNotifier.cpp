#include "mainwindow/MessageBoxNotifier.h"

#include "widgets/MessageBoxes.h"

void MessageBoxNotifier::ShowMessage(const QString& text)
{
    MessageBoxRequest request;
    request.Title = ApplicationTitle();
    request.Text = text;
    ShowMessageBox(request);
}
