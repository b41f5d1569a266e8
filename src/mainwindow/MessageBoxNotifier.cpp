/*
 * Sends each message to standard error when the callback returns true, or otherwise to a message
 * box titled with the application title.
 */
#include "mainwindow/MessageBoxNotifier.h"

#include "widgets/MessageBoxes.h"

#include <cstdio>

void MessageBoxNotifier::ShowMessage(const QString& text)
{
    if (tellOnStandardError_ && tellOnStandardError_()) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    MessageBoxRequest request;
    request.Title = ApplicationTitle();
    request.Text = text;
    ShowMessageBox(request);
}
