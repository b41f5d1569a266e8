#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A portable copy of the program in a folder of its own, with private
// settings, data and runtime folders.
struct ProgramCopy
{
    ProgramCopy()
    {
        QFile::copy(RuntimeFile("nimbolo"), folder.FilePath("nimbolo"));
        for (const char* name : {"English.trf", "Deutsch.trf"})
            QFile::copy(RuntimeFile(name), folder.FilePath(name));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home.FilePath("config"));
        env.insert("XDG_DATA_HOME", home.FilePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.FilePath("runtime"));
        QDir().mkpath(home.FilePath("runtime"));
        QFile::setPermissions(home.FilePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void Start(QProcess& process, const QStringList& arguments)
    {
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder.Path());
        process.start(folder.FilePath("nimbolo"), arguments);
    }
    // Waits until the running copy holds its lock in the runtime folder: its
    // main window exists and its signal handlers are in place.
    // The main window takes the single-instance lock beside the data (the
    // program's folder in this portable layout) when it is made.
    bool WaitForWindow() const
    {
        for (int i = 0; i < 400 && !folder.Exists("OrvekanNimbolo.lock"); ++i)
            QThread::msleep(25);
        return folder.Exists("OrvekanNimbolo.lock");
    }
    TempFolder folder;
    TempFolder home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

// A process that has ended has no id: kill(0) would end the test's own group.
void Terminate(const QProcess& process)
{
    const auto pid = static_cast<pid_t>(process.processId());
    ASSERT_GT(pid, 0) << "the program has already ended";
    ::kill(pid, SIGTERM);
}
} // namespace

TEST(ProgramProcess, CommandLine)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QByteArray output;
    };
    const Case cases[] = {
        {{"--version"}, 0, "PC Nimbolo V1.4a"},
        {{"--help"}, 0, "--simulated-receiver"},
        {{"--no-such-option"}, 2, "Unknown option"},
        {{"--simulated-receiver", "--port", "/dev/null"}, 2, "exclude each other"},
    };
    ProgramCopy copy;
    for (const Case& c : cases) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        copy.Start(process, c.arguments);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAll().contains(c.output)) << c.arguments.join(' ').toStdString();
    }
}

// SIGTERM ends the program as closing its window does: settings and archive
// are written.
TEST(ProgramProcess, TerminationSignalWritesSettingsAndArchive)
{
    ProgramCopy copy;
    ASSERT_FALSE(copy.folder.Exists("Wetter.dat"));
    QProcess process;
    copy.Start(process, {"--simulated-receiver"});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(copy.WaitForWindow());
    Terminate(process);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(copy.folder.Exists("Wetter.dat")); // written at the end, not left from before
    const QByteArray conf = copy.home.Read("config/Ostrella/PC Nimbolo.conf");
    EXPECT_TRUE(conf.contains("AutoSave=")) << conf.toStdString();
}

// An archive that cannot be written at the end is told on standard error when
// a signal ended the program: a message box nobody answers would keep it
// running for ever.
TEST(ProgramProcess, AnArchiveThatCannotBeWrittenDoesNotHoldUpTheEnd)
{
    // Longer than the lock file the program writes at its start.
    const QByteArray record =
        "begin\r\nZCZC 1\r\nFQEN50 EDZW 160600\r\n" + QByteArray(400, 'x') + "\r\nend\r\n";
    {
        SCOPED_TRACE("an earlier archive stays");
        ProgramCopy copy;
        // Two copies of one record: the archive written at the end is shorter.
        copy.folder.Write("Wetter.dat", record + record);
        QProcess process;
        process.setChildProcessModifier([limit = rlim_t(record.size() - 1)] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit lowered{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &lowered); // no write passes it, not even root's
        });
        copy.Start(process, {"--simulated-receiver"});
        ASSERT_TRUE(copy.WaitForWindow());
        Terminate(process);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0);
        const QByteArray said = process.readAllStandardError();
        EXPECT_TRUE(said.contains("The message archive could not be written to:")) << said.toStdString();
        EXPECT_TRUE(said.contains("The previous archive file was kept.")) << said.toStdString();
        EXPECT_EQ(copy.folder.Read("Wetter.dat"), record + record);
    }
    {
        SCOPED_TRACE("no earlier archive");
        ProgramCopy copy;
        QProcess process;
        copy.Start(process, {"--simulated-receiver"});
        ASSERT_TRUE(copy.WaitForWindow());
        // The folder goes, as when the stick it was on is pulled.
        ASSERT_TRUE(QDir(copy.folder.Path()).removeRecursively());
        Terminate(process);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0);
        const QByteArray said = process.readAllStandardError();
        EXPECT_TRUE(said.contains("The message archive could not be written to:")) << said.toStdString();
        EXPECT_FALSE(said.contains("kept")) << said.toStdString();
    }
}

// Without a screen the start's word about the archive goes to standard error,
// and the run's messages are saved beside an archive it cannot read.
TEST(ProgramProcess, AnUnreadableArchiveIsToldWithoutAScreenAndLeftAlone)
{
    ProgramCopy copy;
    ASSERT_EQ(::mkfifo(QFile::encodeName(copy.folder.FilePath("Wetter.dat")).constData(), 0600), 0);
    QProcess process;
    copy.Start(process, {"--simulated-receiver"});
    ASSERT_TRUE(copy.WaitForWindow()); // a FIFO opened for reading would block the start here
    Terminate(process);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray said = process.readAllStandardError();
    EXPECT_TRUE(said.contains("The message archive cannot be read:")) << said.toStdString();
    EXPECT_TRUE(said.contains("It is not a file.")) << said.toStdString();
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(copy.folder.FilePath("Wetter.dat")).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(QDir(copy.folder.Path()).entryList({"Wetter.dat.saved-*"}, QDir::Files).size(), 1);
}

// Whether the process has put its own handler on SIGTERM (Linux's SigCgt mask).
bool CatchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGTERM - 1)));
        }
    }
    return false;
}

// A second SIGTERM ends the program at once, whatever holds it up: here the
// settings' lock, held by this test for good, so the program's settings never
// get written.
TEST(ProgramProcess, ASecondTerminationSignalAlwaysEndsIt)
{
    ProgramCopy copy;
    ASSERT_TRUE(QDir().mkpath(copy.home.FilePath("config/Ostrella")));
    QLockFile lock(copy.home.FilePath("config/Ostrella/PC Nimbolo.conf.lock"));
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.tryLock());
    QProcess process;
    copy.Start(process, {"--simulated-receiver"});
    ASSERT_TRUE(process.waitForStarted(10000));
    bool catches = false;
    for (int i = 0; i < 400 && !catches && process.state() == QProcess::Running; ++i) {
        catches = CatchesTermination(process.processId());
        if (!catches)
            QThread::msleep(25);
    }
    ASSERT_TRUE(catches) << "the program never put its handler on SIGTERM";
    Terminate(process);
    EXPECT_FALSE(process.waitForFinished(300)); // the first asks politely and waits its turn
    if (process.state() == QProcess::Running)
        Terminate(process);
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

// A termination signal that arrives while the windows are still being made (a
// message box at the start runs its own event loop) ends the program, which
// then never enters its main loop. Needs a screen: Xvfb.
TEST(ProgramProcess, ASignalWhileTheWindowsAreMadeEndsTheProgram)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(10000))
        display += server.readAllStandardOutput();
    ASSERT_FALSE(display.trimmed().isEmpty()) << "Xvfb gave no display";

    ProgramCopy copy;
    copy.env.insert("QT_QPA_PLATFORM", "xcb");
    copy.env.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
    // A damaged archive makes the start show a box, modal, before the loop runs.
    const QByteArray damaged = "begin\r\nZCZC 1\r\nFQEN50 EDZW 160600\r\ntext\r\nend\r\nno record\r\n";
    copy.folder.Write("Wetter.dat", damaged);
    QProcess process;
    copy.Start(process, {"--simulated-receiver"});
    ASSERT_TRUE(copy.WaitForWindow());
    Terminate(process);
    const bool ended = process.waitForFinished(20000);
    if (!ended)
        process.kill();
    server.terminate();
    server.waitForFinished(5000);
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // It ended the orderly way: the damaged file kept aside, the archive written anew.
    const QStringList kept = QDir(copy.folder.Path()).entryList({"Wetter.dat.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(copy.folder.Read(kept[0]), damaged);
    EXPECT_EQ(copy.folder.Read("Wetter.dat"), "begin\r\nZCZC 1\r\nFQEN50 EDZW 160600\r\ntext\r\nend\r\n");
}
