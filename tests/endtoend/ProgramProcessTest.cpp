#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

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
    TempFolder folder;
    TempFolder home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};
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
    copy.folder.Write("Wetter.dat", "begin\r\nZCZC 1\r\nFQEN50 EDZW 160600\r\ntext\r\nend\r\n");
    QProcess process;
    copy.Start(process, {"--simulated-receiver"});
    ASSERT_TRUE(process.waitForStarted(10000));
    // The running copy holds its lock in the runtime folder once its window exists.
    QDir runtime(copy.home.FilePath("runtime"));
    for (int i = 0; i < 400 && runtime.entryList(QDir::Files).isEmpty(); ++i)
        QThread::msleep(25);
    ASSERT_FALSE(runtime.entryList(QDir::Files).isEmpty());
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(copy.folder.Read("Wetter.dat").contains("FQEN50 EDZW 160600"));
    const QByteArray conf = copy.home.Read("config/Ostrella/PC Nimbolo.conf");
    EXPECT_TRUE(conf.contains("AutoSave=")) << conf.toStdString();
}
