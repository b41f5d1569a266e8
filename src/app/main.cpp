#include "mainwindow/MainForm.h"
#include "mainwindow/MessageBoxNotifier.h"
#include "synop/Synop.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ostrella"));
    QApplication::setApplicationName(QStringLiteral("PC Nimbolo"));

    MessageBoxNotifier notifier;
    SetUserNotifier(&notifier);
    Localize = new TLocalize();
    Synop = new TSynop();

    auto mainForm = std::make_unique<TMainForm>();
    MainForm = mainForm.get();
    int result = 0;
    if (!mainForm->AnotherCopyRunning()) {
        QTimer::singleShot(1500, mainForm.get(), [&] { mainForm->show(); });
        result = app.exec();
    }
    mainForm.reset();
    MainForm = nullptr;
    return result;
}
