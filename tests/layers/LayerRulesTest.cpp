// Every folder of src/ says in its README.md which other folders and which Qt
// modules it may include. This test reads those lines and every include of
// every source file, and names each include that breaks them.
#include "LayerRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>

#include <gtest/gtest.h>

namespace {
// Files are named "src/" plus their path relative to this folder, matching the folder keys of the
// rules.
const QString kSource = QStringLiteral(NIMBOLO_SOURCE_DIR "/src");

// An unreadable file gives an empty string: an invalid README, or a source file with no includes
// to check.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each README.md anywhere below src becomes one folder rule, and src/store/deep/README.md is keyed
// "src/store/deep"; the Qt module table comes from the installed headers.
LayerRules RealRules()
{
    LayerRules rules;
    QDirIterator it(kSource, {QStringLiteral("README.md")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString folder =
            QStringLiteral("src/") + QDir(kSource).relativeFilePath(QFileInfo(path).path());
        rules.AddFolder(folder, ReadText(path));
    }
    rules.SetQtModules(QtModulesOfHeaders(QLibraryInfo::path(QLibraryInfo::HeadersPath)));
    return rules;
}
} // namespace

// Only the direct sub-folders of src must have layer lines, since deeper folders without a README
// belong to their parent. Every line from Problems is reported as its own failure.
TEST(LayerRules, EveryFolderSaysWhatItMayUse)
{
    const LayerRules rules = RealRules();
    QDirIterator it(kSource, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString folder = QStringLiteral("src/") + QFileInfo(it.next()).fileName();
        EXPECT_TRUE(rules.Knows(folder)) << folder.toStdString() << "/README.md lacks its layer lines";
    }
    for (const QString& problem : rules.Problems())
        ADD_FAILURE() << problem.toStdString();
}

TEST(LayerRules, NoSourceFileBreaksItsFoldersRules)
{
    const LayerRules rules = RealRules();
    int files = 0;
    QDirIterator it(kSource, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QStringLiteral("src/") + QDir(kSource).relativeFilePath(path);
        for (const QString& breach : rules.Check(name, ReadText(path)))
            ADD_FAILURE() << breach.toStdString();
        ++files;
    }
    // A wrong source path would find no files and pass, so at least 51 files must have been
    // checked.
    EXPECT_GT(files, 50);
}

// The checker itself, on folders and files made up here: each rule it must
// catch, named by file and line.
TEST(LayerRules, CatchesEachKindOfBreach)
{
    // store/deep has a README of its own and may use only src/store; platform may use no folder.
    LayerRules rules;
    rules.AddFolder(QStringLiteral("src/platform"), QStringLiteral("# x\nMay use: nothing\nQt: Core\n"));
    rules.AddFolder(QStringLiteral("src/store"), QStringLiteral("May use: src/platform\nQt: Core\n"));
    rules.AddFolder(QStringLiteral("src/store/deep"), QStringLiteral("May use: src/store\nQt: Core\n"));
    rules.AddFolder(QStringLiteral("src/view"),
                    QStringLiteral("May use: src/store, src/platform\nQt: Core, Gui, Widgets\n"));
    // A small table stands in here for the installed headers, so these cases do not depend on the
    // Qt install.
    rules.SetQtModules({{QStringLiteral("QString"), QStringLiteral("Core")},
                        {QStringLiteral("qstring.h"), QStringLiteral("Core")},
                        {QStringLiteral("QWidget"), QStringLiteral("Widgets")},
                        {QStringLiteral("QSqlQuery"), QStringLiteral("Sql")}});

    // The expected breach is only a prefix of the message, since the message ends with the allowed
    // list; an empty string means no breach.
    struct Case
    {
        const char* file;
        const char* text;
        const char* breach; // empty: none expected
    };
    const Case cases[] = {
        {"src/store/A.cpp", "#include \"platform/Clock.h\"\n#include <QString>\n#include <memory>\n", ""},
        {"src/store/A.cpp", "#include \"A.h\"\n#include \"store/B.h\"\n", ""},
        {"src/store/A.cpp", "\n#include \"view/Window.h\"\n",
         "src/store/A.cpp:2: src/store may not use src/view"},
        {"src/store/A.cpp", "#include <QWidget>\n", "src/store/A.cpp:1: src/store may not use Qt Widgets"},
        {"src/store/A.cpp", "#include <QtWidgets/QWidget>\n",
         "src/store/A.cpp:1: src/store may not use Qt Widgets"},
        {"src/store/A.cpp", "#include <QtGui/qcolor.h>\n", "src/store/A.cpp:1: src/store may not use Qt Gui"},
        {"src/store/A.cpp", "#  include <QSqlQuery>\n", "src/store/A.cpp:1: src/store may not use Qt Sql"},
        {"src/platform/P.cpp", "#include \"store/WetterData.h\"\n",
         "src/platform/P.cpp:1: src/platform may not use src/store"},
        // A folder with its own README is a unit of its own, both ways.
        {"src/store/deep/D.cpp", "#include \"platform/Clock.h\"\n",
         "src/store/deep/D.cpp:1: src/store/deep may not use src/platform"},
        {"src/platform/P.cpp", "#include \"store/deep/D.h\"\n",
         "src/platform/P.cpp:1: src/platform may not use src/store/deep"},
        {"src/view/V.cpp", "#include \"store/deep/D.h\"\n",
         "src/view/V.cpp:1: src/view may not use src/store/deep"},
        {"src/view/V.cpp", "#include <QWidget>\n#include \"store/X.h\"\n", ""},
        {"src/nowhere/N.cpp", "#include <QString>\n", "src/nowhere/N.cpp: no README.md with layer lines"},
        // Commented-out includes do not count.
        {"src/store/A.cpp", "// #include \"view/Window.h\"\n", ""},
    };
    for (const Case& c : cases) {
        const QStringList breaches = rules.Check(QLatin1String(c.file), QLatin1String(c.text));
        // Otherwise exactly one breach, beginning with the expected text.
        if (*c.breach == '\0') {
            EXPECT_TRUE(breaches.isEmpty()) << c.text << breaches.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(breaches.size(), 1) << c.text;
            EXPECT_TRUE(breaches.first().startsWith(QLatin1String(c.breach)))
                << breaches.first().toStdString() << "\nexpected " << c.breach;
        }
    }
}

// src/a has neither line; src/b names src/missing, which has no entry. src/a is named too but does
// exist, so exactly two problems come back, src/a's first by key order.
TEST(LayerRules, ReadmeLinesThatCannotBeReadAreProblems)
{
    LayerRules rules;
    rules.AddFolder(QStringLiteral("src/a"), QStringLiteral("no lines at all\n"));
    rules.AddFolder(QStringLiteral("src/b"), QStringLiteral("May use: src/a, src/missing\nQt: Core\n"));
    const QStringList problems = rules.Problems();
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains(QLatin1String("src/a/README.md")));
    EXPECT_TRUE(problems[1].contains(QLatin1String("src/missing")));
}

// Checks the real install, with both a class header and a lower-case header for Widgets.
TEST(LayerRules, QtModulesComeFromTheInstalledHeaders)
{
    const QHash<QString, QString> modules = QtModulesOfHeaders(QLibraryInfo::path(QLibraryInfo::HeadersPath));
    EXPECT_EQ(modules.value(QStringLiteral("QWidget")), QStringLiteral("Widgets"));
    EXPECT_EQ(modules.value(QStringLiteral("QPainter")), QStringLiteral("Gui"));
    EXPECT_EQ(modules.value(QStringLiteral("QByteArray")), QStringLiteral("Core"));
    EXPECT_EQ(modules.value(QStringLiteral("qwidget.h")), QStringLiteral("Widgets"));
}
