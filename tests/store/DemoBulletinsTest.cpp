#include "StoreFixture.h"

#include "platform/TextLines.h"

#include <QDir>
#include <QFile>

using DemoBulletins = StoreFixture;

// The demo memory must show every type of the catalogue, and no demo bulletin
// may be lost as a repeat of another.
TEST_F(DemoBulletins, FillEveryTypeAndAllAreKept)
{
    const QDir dir(QStringLiteral(NIMBOLO_SOURCE_DIR "/data/demo"));
    const QStringList files = dir.entryList({"*.txt"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 40);
    int filed = 0;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const int type = File(SplitLines(file.readAll()));
        EXPECT_NE(type, -1) << name.toStdString();
        filed += type != -1;
    }
    EXPECT_EQ(filed, files.size());
    for (int type = 1; type <= kTypeCount; ++type)
        EXPECT_GE(store->FilledSlotCount(type), 1) << TypeHeadings[type];
}
