// Serves the simulated receiver on a pseudo-terminal: the program (or any
// serial terminal) opens the printed path as if it were the receiver's serial
// port. Bytes from the terminal go to the model as commands, its replies go
// back at the line's pace, in real time.
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "receiver/simulator/SimulatedReceiver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

bool WriteAll(int fd, const quint8* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                ::usleep(1000);
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nimbolo-receiver-emulator"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves a simulated Nimbolo receiver on a pseudo-terminal and prints its path.\n"
                       "Run the program against it with: nimbolo --port PATH"));
    parser.addHelpOption();
    const QCommandLineOption demo(
        {QStringLiteral("d"), QStringLiteral("demo-folder")},
        QStringLiteral("Bulletins that fill the memory (default: demo/ beside the program)."),
        QStringLiteral("folder"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware byte (default 22)."), QStringLiteral("byte"),
                                      QStringLiteral("22"));
    const QCommandLineOption quiet(QStringLiteral("quiet-air"),
                                   QStringLiteral("No demo broadcasts: nothing new arrives by itself."));
    const QCommandLineOption reception(
        QStringLiteral("reception"),
        QStringLiteral("A bulletin heard from the air: FILE@START+DURATION in milliseconds from now "
                       "(may be given more than once)."),
        QStringLiteral("reception"));
    parser.addOptions({demo, firmware, quiet, reception});
    parser.process(app);

    SystemClock clock;
    SimulatedReceiver receiver(clock);
    receiver.SetFirmwareVersion(static_cast<quint8>(parser.value(firmware).toUInt()));
    const QString folder =
        parser.isSet(demo) ? parser.value(demo) : ProgramFolderPath() + QStringLiteral("demo");
    receiver.LoadMessagesFromFolder(folder);
    for (const QString& entry : parser.values(reception)) {
        const qsizetype at = entry.lastIndexOf(QLatin1Char('@'));
        const qsizetype plus = entry.lastIndexOf(QLatin1Char('+'));
        QFile file(entry.left(at));
        if (at < 0 || plus < at || !file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "nimbolo-receiver-emulator: cannot use reception '%s'\n", qPrintable(entry));
            return 2;
        }
        const qint64 start = entry.mid(at + 1, plus - at - 1).toLongLong();
        const qint64 duration = entry.mid(plus + 1).toLongLong();
        receiver.ScheduleReception(file.readAll(), clock.NowMs() + start, duration);
    }
    if (!parser.isSet(quiet) && parser.values(reception).isEmpty())
        receiver.StartDemoBroadcasts();

    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("nimbolo-receiver-emulator: openpty");
        return 2;
    }
    // The slave side stays open here too, so the terminal lives on between
    // the program's opens and closes.
    std::printf("%s\n", name);
    std::fflush(stdout);

    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGHUP, RequestStop);

    quint32 handle = 0;
    receiver.OpenBySerialNumber("QMXR7305", &handle);
    receiver.SetTimeouts(handle, 0, 0); // take what has arrived, never wait

    quint8 buffer[4096];
    while (!stopRequested) {
        pollfd p{master, POLLIN, 0};
        const int ready = ::poll(&p, 1, 2);
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                quint32 written = 0;
                receiver.Write(handle, buffer, static_cast<quint32>(n), &written);
            }
        }
        quint32 waiting = 0;
        if (receiver.GetQueueStatus(handle, &waiting) != 0)
            continue; // switched off: the model answers nothing any more
        while (waiting > 0) {
            quint32 got = 0;
            receiver.Read(handle, buffer, std::min<quint32>(waiting, sizeof buffer), &got);
            if (got == 0 || !WriteAll(master, buffer, got))
                break;
            waiting -= got;
        }
    }
    ::close(slave);
    ::close(master);
    return 0;
}
