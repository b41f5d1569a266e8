// Any bytes as "Wetter.dat": loading files only what the rules keep, and
// saving then loading again gives the same store.
#include "store/WetterData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir* dir = new QTemporaryDir();
    DataFolder = dir->path() + QLatin1Char('/');
    {
        QFile file(DataFolder + QStringLiteral("Wetter.dat"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    TWetterData first;
    first.LoadArchive();
    if (!first.SaveArchive())
        __builtin_trap();
    TWetterData second;
    second.LoadArchive();
    for (int t = 1; t <= kTypeCount; ++t)
        for (int s = 1; s <= kSlotCount; ++s) {
            if (first.Messages[t][s] != second.Messages[t][s])
                __builtin_trap();
            if (!first.Messages[t][s].isEmpty() && first.Messages[t][s].size() < 3)
                __builtin_trap();
        }
    // The earlier generation and a damaged input's copy: one run's litter.
    const QStringList kept = QDir(DataFolder).entryList({QStringLiteral("Wetter.dat?*")}, QDir::Files);
    for (const QString& name : kept)
        QFile::remove(DataFolder + name);
    return 0;
}
