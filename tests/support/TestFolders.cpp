/*
 * Gives tests private folders. IsolateUserFolders points the XDG folders and the settings store at
 * one temporary home kept for the whole run. TempFolder wraps a temporary directory for program or
 * data files. TempSettings gives the settings store a folder of its own for one test and points it
 * back at the shared home when it ends.
 */
#include "support/TestFolders.h"

#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QTemporaryDir& Home()
{
    // Static, so it is made on the first call, kept until the process ends, and every call returns
    // the same home.
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void IsolateUserFolders()
{
    const QString home = Home().path();
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    // XDG requires the runtime folder to be readable and writable by its owner only.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SetRegistryFolderForTests(home + QStringLiteral("/config"));
}

TempFolder::TempFolder() = default;

QString TempFolder::Path() const
{
    return dir_.path() + QLatin1Char('/');
}

void TempFolder::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = FilePath(name);
    // Missing parent folders are made, so a name may include subfolders; if the file cannot be
    // opened, nothing is written and no error is given.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray TempFolder::Read(const QString& name) const
{
    QFile file(FilePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TempFolder::Exists(const QString& name) const
{
    return QFileInfo::exists(FilePath(name));
}

TempSettings::TempSettings()
{
    SetRegistryFolderForTests(dir_.path());
}

TempSettings::~TempSettings()
{
    // Points the settings store back at the shared home's config folder.
    IsolateUserFolders();
}

QString TempSettings::Path() const
{
    return dir_.path();
}

QString RuntimeFile(const QString& name)
{
    // NIMBOLO_RUNTIME_DIR is a string literal set at build time, joined with "/" by the compiler.
    return QStringLiteral(NIMBOLO_RUNTIME_DIR "/") + name;
}
