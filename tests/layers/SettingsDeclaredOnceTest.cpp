// Every stored setting is declared once, by the module that owns it (store
// key, name, type, default); nothing else in src/ names it or reaches the
// settings store past those declarations.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
const QString kSource = QStringLiteral(NIMBOLO_SOURCE_DIR "/src");

// Relative name -> text of every source file outside src/platform (the
// store itself).
QHash<QString, QString> ModuleSources()
{
    QHash<QString, QString> sources;
    QDirIterator it(kSource, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(kSource).relativeFilePath(path);
        if (name.startsWith(QLatin1String("platform/")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.insert(name, QString::fromUtf8(file.readAll()));
    }
    return sources;
}
} // namespace

TEST(SettingsDeclaredOnce, EachNameStandsInOneFileAndNoModuleBypassesTheDeclarations)
{
    const QHash<QString, QString> sources = ModuleSources();
    ASSERT_FALSE(sources.isEmpty());
    // {kSettingsKey, "Name"...}: a declaration of a setting.
    const QRegularExpression declared(QStringLiteral(R"re(\{\s*k\w+Key\s*,\s*"([^"]+)")re"));
    // A read or write of a value by key and name, past any declaration.
    const QRegularExpression direct(
        QStringLiteral(R"(\b(ReadRegKeySZ|WriteRegKeySZ|DeleteRegValue)\s*\(\s*RegRoot::CurrentUser)"));
    QHash<QString, QString> owner; // name -> declaring file
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        for (const QRegularExpressionMatch& m : declared.globalMatch(it.value())) {
            const QString name = m.captured(1);
            EXPECT_FALSE(owner.contains(name))
                << name.toStdString() << " declared in " << owner.value(name).toStdString() << " and "
                << it.key().toStdString();
            owner.insert(name, it.key());
        }
        const QRegularExpressionMatch bypass = direct.match(it.value());
        EXPECT_FALSE(bypass.hasMatch())
            << it.key().toStdString() << " calls " << bypass.captured(1).toStdString()
            << " instead of declaring its setting";
    }
    EXPECT_GE(owner.size(), 40); // every module's settings are found
    for (auto it = owner.cbegin(); it != owner.cend(); ++it) {
        const QString quoted = QLatin1Char('"') + it.key() + QLatin1Char('"');
        for (auto file = sources.cbegin(); file != sources.cend(); ++file) {
            if (file.key() == it.value())
                continue;
            EXPECT_FALSE(file.value().contains(quoted))
                << it.key().toStdString() << " declared in " << it.value().toStdString() << " also stands in "
                << file.key().toStdString();
        }
    }
}
