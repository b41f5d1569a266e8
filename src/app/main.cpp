#include "mainwindow/MainForm.h"
#include "mainwindow/MessageBoxNotifier.h"
#include "synop/Synop.h"
#include "translation/Localize.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrella"));
    QApplication::setApplicationName(QStringLiteral("PC Nimbolo"));

    MessageBoxNotifier notifier;
    SetUserNotifier(&notifier);
    Localize = new TLocalize();
    Synop = new TSynop();

    TMainForm mainForm;
    MainForm = &mainForm;
    mainForm.show();
    const int result = app.exec();
    MainForm = nullptr;
    return result;
}
