// Reads a full receiver memory (2,162,788 bytes at most) through the simulated
// receiver paced at the line's own rate, in real time, into the whole program
// as its composition root builds it (every window open, every listener
// installed), and prints how long the read-out took against the line's time
// for the bytes moved.
#include "OwnHome.h"
#include "app/Composition.h"
#include "mainwindow/MainForm.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    const OwnHome home;
    QApplication app(argc, argv);

    QTemporaryDir program;
    for (const char* file : {"English.trf", "English.srf"})
        QFile::copy(QStringLiteral(NIMBOLO_RUNTIME_DIR "/") + QLatin1String(file),
                    program.filePath(QLatin1String(file)));
    const QString folder = program.path() + QLatin1Char('/');

    SystemClock clock;
    SimulatedReceiver sim(clock);
    sim.SetPaced(true);
    sim.SetMemorySize(8192, 8192);
    QList<QByteArray> messages;
    qint64 size = 0;
    for (int n = 0; size < kMemoryImageSize + 100000; ++n) {
        QByteArray text =
            "ZCZC " + QByteArray::number(n) + "\r\nFQEN50 EDZW " + QByteArray::number(100000 + n) + "\r\n";
        for (int i = 0; i < 28; ++i)
            text += "German Bight, Fisher, Dogger: south-west 5 to 6, later west 7, sea 2 m.\r\n";
        size += text.size() + 1;
        messages.append(text);
    }
    sim.SetMessages(messages); // the receiver keeps what fits into 8192 pages
    SetClock(&clock);
    SetUsbDriver(&sim);
    SetMessageBoxHook([](const MessageBoxRequest&) { return QMessageBox::Ok; });
    Localize = new TLocalize(folder);
    MemoryPagesInUse = 8192;

    const qint64 imageBytes = std::min<qint64>(sim.MemoryImage().size(), kMemoryImageSize);
    double seconds = 0;
    {
        CompositionOptions options;
        options.ProgramFolder = folder;
        options.PollIntervalMs = 24 * 3600 * 1000; // ticks come from here
        options.TellOnStandardError = [] { return true; };
        Composition whole(options);
        whole.OpenEveryWindow();
        app.processEvents();
        QElapsedTimer timer;
        timer.start();
        whole.MainWindow().TickerTimerTimer(); // first seen: the whole memory is read
        seconds = timer.nsecsElapsed() / 1e9;
    }
    // 460,800 baud, ten bits a byte.
    const double lineSeconds = static_cast<double>(imageBytes) * 10.0 / 460800.0;
    std::printf("readout_paced bytes=%lld seconds=%.3f line_seconds=%.3f ratio=%.4f\n",
                static_cast<long long>(imageBytes), seconds, lineSeconds, seconds / lineSeconds);
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    return 0;
}
