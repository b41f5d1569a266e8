// Resident memory of the whole program (main window included) after it read a
// full receiver memory through the simulated receiver. Prints "rss_mb N".
#include "mainwindow/MainForm.h"
#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "synop/Synop.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {
double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir program;
    QFile::copy(QStringLiteral(NIMBOLO_RUNTIME_DIR "/English.trf"), program.filePath("English.trf"));
    QFile::copy(QStringLiteral(NIMBOLO_RUNTIME_DIR "/English.srf"), program.filePath("English.srf"));
    const QString folder = program.path() + QLatin1Char('/');

    VirtualClock clock;
    SimulatedReceiver sim(clock);
    sim.SetPaced(false);
    sim.SetMemorySize(8192, 8192);
    QList<QByteArray> messages;
    qint64 size = 0;
    for (int n = 0; size < kMemoryImageSize; ++n) {
        QByteArray text = "ZCZC " + QByteArray::number(n) + "\r\n" + TypeHeadings[1 + n % kTypeCount] +
                          " EDZW " + QByteArray::number(100000 + n) + "\r\n";
        for (int i = 0; i < 28; ++i)
            text += "German Bight, Fisher, Dogger: south-west 5 to 6, later west 7, sea 2 m.\r\n";
        size += text.size() + 1;
        messages.append(text);
    }
    sim.SetMessages(messages);
    SetClock(&clock);
    SetUsbDriver(&sim);
    SetMessageBoxHook([](const MessageBoxRequest&) { return QMessageBox::Ok; });
    Localize = new TLocalize(folder);
    Synop = new TSynop(folder);

    MainFormOptions options;
    options.ProgramFolder = folder;
    options.PollIntervalMs = 24 * 3600 * 1000;
    TWetterData store;
    auto form = std::make_unique<TMainForm>(store, options);
    MainForm = form.get();
    form->show();
    app.processEvents();
    form->TickerTimerTimer(); // first seen: the whole memory is read
    app.processEvents();
    std::printf("rss_mb %.1f\n", ResidentMiB());
    form.reset();
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    return 0;
}
