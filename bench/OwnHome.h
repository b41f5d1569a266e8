#pragma once
// What every benchmark of the whole program starts from: a home of its own
// (settings, runtime and data folders), so no run reads or writes the user's,
// and the offscreen platform unless another is asked for. Call before the
// QApplication is made; the folder lives as long as the object.
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class OwnHome
{
public:
    OwnHome()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* sub : {"config", "runtime", "data"})
            QDir().mkpath(home_.filePath(QLatin1String(sub)));
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home_.filePath(QStringLiteral("runtime")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral("data")).toLocal8Bit());
        QFile::setPermissions(home_.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SetRegistryFolderForTests(home_.filePath(QStringLiteral("config")));
    }

private:
    QTemporaryDir home_;
};
