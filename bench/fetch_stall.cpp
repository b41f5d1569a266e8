// A new message arriving, in real time, through the whole program (built by
// its composition root, every window open and every listener installed) and
// the simulated receiver paced at the line's rate: how long the event loop stalls
// at most while the message is fetched (from the receiver's "1" to the filed
// message), and how long that takes; and what each piece of work the program
// does for the filed message costs the interface thread, in wall and in CPU
// time (on a loaded machine the wall time holds other programs' turns too).
// Prints one line per run and the worst and median figures.
#include "OwnHome.h"
#include "app/Composition.h"
#include "mainwindow/MainForm.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "translation/Localize.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {
// Notes when the receiver's answer to "n" reaches the program.
class AnswerWatch final : public UsbDriver
{
public:
    AnswerWatch(UsbDriver& inner, QElapsedTimer& timer) : inner_(inner), timer_(timer) {}
    qint64 answeredNs = -1;

    int OpenBySerialNumber(const char* serial, quint32* handle) override
    {
        return inner_.OpenBySerialNumber(serial, handle);
    }
    int Close(quint32 handle) override { return inner_.Close(handle); }
    int Read(quint32 handle, quint8* buffer, quint32 count, quint32* delivered) override
    {
        const int status = inner_.Read(handle, buffer, count, delivered);
        if (lastCommand_ == 'n' && *delivered == 1 && buffer[0] == '1')
            answeredNs = timer_.nsecsElapsed();
        return status;
    }
    int Write(quint32 handle, const quint8* buffer, quint32 count, quint32* written) override
    {
        if (count > 0)
            lastCommand_ = buffer[0];
        return inner_.Write(handle, buffer, count, written);
    }
    int SetBaudRate(quint32 h, quint32 b) override { return inner_.SetBaudRate(h, b); }
    int SetDataCharacteristics(quint32 h, quint8 d, quint8 s, quint8 p) override
    {
        return inner_.SetDataCharacteristics(h, d, s, p);
    }
    int SetFlowControl(quint32 h, quint16 f, quint8 on, quint8 off) override
    {
        return inner_.SetFlowControl(h, f, on, off);
    }
    int SetDtr(quint32 h) override { return inner_.SetDtr(h); }
    int Purge(quint32 h, quint32 mask) override { return inner_.Purge(h, mask); }
    int SetTimeouts(quint32 h, quint32 r, quint32 w) override { return inner_.SetTimeouts(h, r, w); }
    int GetQueueStatus(quint32 h, quint32* count) override { return inner_.GetQueueStatus(h, count); }
    int GetDeviceInfo(quint32 h, char* serial, char* description) override
    {
        return inner_.GetDeviceInfo(h, serial, description);
    }

private:
    UsbDriver& inner_;
    QElapsedTimer& timer_;
    quint8 lastCommand_ = 0;
};

qint64 ThreadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// One piece of work for a filed message: its worst wall and CPU time.
struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
};

struct Run
{
    double stallMs = 0;     // longest stall while fetching
    double tickStallMs = 0; // longest stall of the whole tick, short questions included
    double fetchMs = 0;     // "1" answered to message filed
    double afterMs = 0;     // longest stall in the 50 ms after filing
    double listenersWallMs = 0, listenersCpuMs = 0; // all listeners of the message together
};

// A bulletin of about the size of a long forecast.
QByteArray Bulletin(int n)
{
    QByteArray text =
        "ZCZC " + QByteArray::number(n) + "\r\nFQEN50 EDZW 16" + QByteArray::number(1000 + n) + "\r\n";
    for (int i = 0; i < 40; ++i)
        text += "German Bight, Fisher, Dogger: south-west 5 to 6, later west 7, sea 2 m.\r\n";
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    const OwnHome home;
    QApplication app(argc, argv);

    QTemporaryDir folder;
    QFile::copy(QStringLiteral(NIMBOLO_RUNTIME_DIR "/English.trf"),
                folder.path() + QStringLiteral("/English.trf"));
    Localize = new TLocalize(folder.path() + QLatin1Char('/'));

    QElapsedTimer timer;
    timer.start();
    SystemClock clock;
    SimulatedReceiver receiver(clock);
    AnswerWatch watch(receiver, timer);
    SetClock(&clock);
    SetUsbDriver(&watch);

    CompositionOptions options;
    options.ProgramFolder = folder.path() + QLatin1Char('/');
    options.PollIntervalMs = 24 * 3600 * 1000; // ticks come from here
    options.TellOnStandardError = [] { return true; };
    qint64 filedNs = -1;
    options.ExtraFiledListeners.push_back([&](const FiledMessage&) { filedNs = timer.nsecsElapsed(); });
    std::map<std::string, Cost> costs; // this run's, by name
    options.MeasureWork = [&](const char* name, const std::function<void()>& work) {
        const qint64 wall0 = timer.nsecsElapsed();
        const qint64 cpu0 = ThreadCpuNs();
        work();
        Cost& cost = costs[name];
        cost.wallMs += (timer.nsecsElapsed() - wall0) / 1e6;
        cost.cpuMs += (ThreadCpuNs() - cpu0) / 1e6;
    };
    Composition program(options);
    program.OpenEveryWindow();
    TMainForm& form = program.MainWindow();
    form.TickerTimerTimer(); // the receiver arrives; its empty memory is read

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::vector<Run> results;
    std::map<std::string, Cost> worstCosts;
    for (int r = 0; r < runs; ++r) {
        receiver.ReceiveMessage(Bulletin(r));
        costs.clear();
        watch.answeredNs = -1;
        filedNs = -1;
        // Every turn of the event loop, as a 1 ms timer sees it.
        std::vector<std::pair<qint64, qint64>> gaps;
        qint64 last = timer.nsecsElapsed();
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = timer.nsecsElapsed();
            gaps.emplace_back(last, now);
            last = now;
        });
        beat.start();
        QTimer::singleShot(20, &form, [&] {
            form.TickCount = 19; // the tick that asks for new messages
            form.TickerTimerTimer();
        });
        QElapsedTimer wait;
        wait.start();
        while ((filedNs < 0 || timer.nsecsElapsed() - filedNs < 50'000'000) && wait.elapsed() < 10000)
            app.processEvents(QEventLoop::WaitForMoreEvents, 5);
        beat.stop();
        if (watch.answeredNs < 0 || filedNs < 0) {
            std::printf("fetch_stall run=%d failed (answer %lld, filed %lld)\n", r,
                        static_cast<long long>(watch.answeredNs), static_cast<long long>(filedNs));
            continue;
        }
        Run run;
        for (const auto& [from, to] : gaps) {
            run.tickStallMs = std::max(run.tickStallMs, (to - from) / 1e6);
            const qint64 a = std::max(from, watch.answeredNs);
            const qint64 b = std::min(to, filedNs);
            if (b > a)
                run.stallMs = std::max(run.stallMs, (b - a) / 1e6);
            if (to > filedNs)
                run.afterMs = std::max(run.afterMs, (to - std::max(from, filedNs)) / 1e6);
        }
        run.fetchMs = (filedNs - watch.answeredNs) / 1e6;
        std::string each;
        for (const auto& [name, cost] : costs) {
            if (name != "chart refresh") {
                run.listenersWallMs += cost.wallMs;
                run.listenersCpuMs += cost.cpuMs;
            }
            Cost& worst = worstCosts[name];
            worst.wallMs = std::max(worst.wallMs, cost.wallMs);
            worst.cpuMs = std::max(worst.cpuMs, cost.cpuMs);
            char line[160];
            std::snprintf(line, sizeof line, " [%s %.1f/%.1f]", name.c_str(), cost.wallMs, cost.cpuMs);
            each += line;
        }
        std::printf("fetch_stall run=%d stall_ms=%.1f tick_stall_ms=%.1f one_to_filed_ms=%.1f "
                    "after_filed_stall_ms=%.1f listeners_ms=%.1f/%.1f (wall/cpu)%s\n",
                    r, run.stallMs, run.tickStallMs, run.fetchMs, run.afterMs, run.listenersWallMs,
                    run.listenersCpuMs, each.c_str());
        results.push_back(run);
    }
    if (results.empty())
        return 1;
    double worst = 0, worstTick = 0, worstAfter = 0, worstListenersWall = 0, worstListenersCpu = 0;
    std::vector<double> fetch;
    for (const Run& run : results) {
        worst = std::max(worst, run.stallMs);
        worstTick = std::max(worstTick, run.tickStallMs);
        worstAfter = std::max(worstAfter, run.afterMs);
        worstListenersWall = std::max(worstListenersWall, run.listenersWallMs);
        worstListenersCpu = std::max(worstListenersCpu, run.listenersCpuMs);
        fetch.push_back(run.fetchMs);
    }
    std::sort(fetch.begin(), fetch.end());
    std::printf("fetch_stall worst_stall_ms=%.1f worst_tick_stall_ms=%.1f median_one_to_filed_ms=%.1f "
                "worst_after_filed_stall_ms=%.1f worst_listeners_ms=%.1f/%.1f (wall/cpu)\n",
                worst, worstTick, fetch[fetch.size() / 2], worstAfter, worstListenersWall, worstListenersCpu);
    for (const auto& [name, cost] : worstCosts)
        std::printf("fetch_stall worst %s wall_ms=%.1f cpu_ms=%.1f\n", name.c_str(), cost.wallMs, cost.cpuMs);
    SetUsbDriver(nullptr);
    SetClock(nullptr);
    return 0;
}
