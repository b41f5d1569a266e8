// Serves the simulated receiver on a pseudo-terminal: the program (or any
// serial terminal) opens the printed path as if it were the receiver's serial
// port. Bytes from the terminal go to the model as commands, its replies go
// back at the line's pace, in real time.
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "receiver/simulator/SimulatedReceiver.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// A volatile sig_atomic_t is the type a signal handler may set portably; the main loop tests it on
// every round, at most about 2 ms after the signal.
volatile std::sig_atomic_t stopRequested = 0;

// Only sets the flag; the loop then ends normally and closes both sides of the terminal.
void RequestStop(int)
{
    stopRequested = 1;
}

// Repeats the write until every byte is out, moving past short writes; EINTR and EAGAIN are
// retried after a 1 ms pause, and any other error returns false so main stops sending replies for
// that round.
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

// The help text; main's returns follow it, with Fail(2, …) for a folder or file that cannot be
// read and 2 when openpty fails.
const char kUsage[] =
    "Usage: nimbolo-receiver-emulator [--demo-folder FOLDER] [--firmware BYTE] [--quiet-air]\n"
    "                                 [--reception FILE@START+DURATION]...\n"
    "Serves a simulated Nimbolo receiver on a pseudo terminal and prints the terminal's\n"
    "path on standard output. Run the program against it with: nimbolo --port PATH\n"
    "It runs until it gets SIGINT, SIGTERM or SIGHUP.\n"
    "\n"
    "  -d, --demo-folder FOLDER  the bulletins that fill the receiver's memory\n"
    "                            (default: demo/ beside the program)\n"
    "      --firmware BYTE       the firmware version the receiver reports, 0 to 255\n"
    "                            (default 22)\n"
    "      --quiet-air           no demo broadcasts: nothing new arrives by itself\n"
    "      --reception FILE@START+DURATION\n"
    "                            a bulletin heard from the air, starting START ms from\n"
    "                            now and lasting DURATION ms; may be given more than once\n"
    "  -h, --help                this text\n"
    "      --version             the version\n"
    "\n"
    "Exit status: 0 when ended by a signal; 2 on a usage error, a file or folder that\n"
    "cannot be read, or when no pseudo terminal could be opened.\n";

const CommandLineTool kTool("nimbolo-receiver-emulator");

// A whole number from low to high, nothing else.
bool ParseNumber(const QString& text, qint64 low, qint64 high, qint64& value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && !text.startsWith(QLatin1Char('+')) && value >= low && value <= high;
}

// A bulletin to be heard from the air: the file's bytes, its start in ms after the emulator starts
// and how long it lasts.
struct Reception
{
    QByteArray text;
    qint64 startMs = 0;
    qint64 durationMs = 0;
};
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString folder = ProgramFolderPath() + QStringLiteral("demo");
    // Held as qint64 to suit ParseNumber; the range check to 0…255 makes the later cast to quint8
    // lossless.
    qint64 firmware = 22;
    bool quiet = false;
    QList<Reception> receptions;
    ArgumentReader arguments;
    while (arguments.Next()) {
        QString value;
        if (AnswersHelpOrVersion(arguments, "nimbolo-receiver-emulator", kUsage))
            return 0;
        if (arguments.Is("--quiet-air")) {
            quiet = true;
        } else if (arguments.IsWithValue("--demo-folder") || arguments.Is("-d")) {
            if (!arguments.Value(folder) || folder.isEmpty())
                return kTool.UsageError(QStringLiteral("--demo-folder needs a folder"));
            // The folder is checked while parsing, so a wrong path fails before any terminal is
            // opened.
            if (!QFileInfo(folder).isDir())
                return kTool.Fail(2, QStringLiteral("no such folder: ") + folder);
        } else if (arguments.IsWithValue("--firmware")) {
            if (!arguments.Value(value) || !ParseNumber(value, 0, 255, firmware))
                return kTool.UsageError(QStringLiteral("--firmware needs a number from 0 to 255"));
        } else if (arguments.IsWithValue("--reception")) {
            if (!arguments.Value(value))
                return kTool.UsageError(QStringLiteral("--reception needs FILE@START+DURATION"));
            // The last '@' and the last '+' are used, so a file name may itself contain either
            // sign: "b.txt@500+2000" gives at 5 and plus 9, start "500" and duration "2000". An
            // empty file name (at 0), a '+' before the '@' or an empty number is refused, and each
            // number is limited to 86,400,000 ms (one day).
            const qsizetype at = value.lastIndexOf(QLatin1Char('@'));
            const qsizetype plus = value.lastIndexOf(QLatin1Char('+'));
            Reception reception;
            if (at <= 0 || plus < at ||
                !ParseNumber(value.mid(at + 1, plus - at - 1), 0, 24 * 3600 * 1000, reception.startMs) ||
                !ParseNumber(value.mid(plus + 1), 0, 24 * 3600 * 1000, reception.durationMs))
                return kTool.UsageError(QStringLiteral("--reception needs FILE@START+DURATION, not ") +
                                        value);
            if (!ReadInput(value.left(at), reception.text))
                return kTool.Fail(2, QStringLiteral("cannot read ") + value.left(at));
            receptions.append(reception);
        } else if (arguments.IsOption()) {
            return kTool.UsageError(QStringLiteral("unknown option ") + arguments.Current());
        } else {
            return kTool.UsageError(QStringLiteral("unexpected argument ") + arguments.Current());
        }
    }

    SystemClock clock;
    SimulatedReceiver receiver(clock);
    receiver.SetFirmwareVersion(static_cast<quint8>(firmware));
    receiver.LoadMessagesFromFolder(folder);
    // Start offsets are counted from the clock's present moment, so they run from the emulator's
    // start.
    for (const Reception& reception : receptions)
        receiver.ScheduleReception(reception.text, clock.NowMs() + reception.startMs, reception.durationMs);
    // Demo broadcasts run only when --quiet-air is not given and no --reception was given.
    if (!quiet && receptions.isEmpty())
        receiver.StartDemoBroadcasts();

    int master = -1;
    int slave = -1;
    char name[256] = {};
    // Raw mode turns off echo, line editing and newline translation, so every byte passes between
    // program and model unchanged.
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
    // Every later call to the model goes through this handle.
    receiver.OpenBySerialNumber("QMXR7305", &handle);
    receiver.SetTimeouts(handle, 0, 0); // take what has arrived, never wait

    quint8 buffer[4096];
    // The 2 ms poll timeout also paces the loop when no bytes arrive, so replies the model
    // releases over time are passed on within about 2 ms.
    while (!stopRequested) {
        pollfd p{master, POLLIN, 0};
        const int ready = ::poll(&p, 1, 2);
        // Whatever the terminal sent is handed to the model as commands; how many bytes the model
        // took is not checked.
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
        // Replies are copied in chunks of at most 4096 bytes until the queue is empty; a read that
        // yields nothing or a failed write leaves the rest for the next round.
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
    // Only reached after a signal set the flag, hence status 0.
    return 0;
}
