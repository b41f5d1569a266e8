#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of a program of ours (a command-line tool, the emulator, the
// program itself) as a shell would run it: its exit status (-1 when it did
// not start or crashed) and what it wrote.
struct ToolRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The program built beside the run-time files ("nimbolo-bulletin", ...).
inline QString BuiltProgram(const QString& name)
{
    return QStringLiteral(NIMBOLO_RUNTIME_DIR "/") + name;
}

inline ToolRun RunProgram(const QString& program, const QStringList& arguments,
                          const QByteArray& input = QByteArray(),
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                          int timeoutMs = 30000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}
