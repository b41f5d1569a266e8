#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The layer lines of the folders' README.md files ("May use: src/a, src/b" or
// "May use: nothing", and "Qt: Core, Gui"), and the check of one source file
// against the rules of the folder it lies in. A sub-folder with a README of
// its own is a unit of its own; other sub-folders belong to their parent.
class LayerRules
{
public:
    void AddFolder(const QString& folder, const QString& readme);
    // Header name (QWidget, qwidget.h) -> Qt module (Widgets).
    void SetQtModules(const QHash<QString, QString>& modules) { qtModules_ = modules; }

    bool Knows(const QString& folder) const;
    // READMEs without readable lines, and folders named that have no README.
    QStringList Problems() const;
    // One line per breaking include: "file:line: folder may not use what".
    QStringList Check(const QString& file, const QString& text) const;

private:
    struct Folder
    {
        bool valid = false;
        QStringList mayUse;
        QStringList qt;
    };
    QString OwnerOf(const QString& path) const;

    QMap<QString, Folder> folders_;
    QHash<QString, QString> qtModules_;
};

// Reads the installed Qt headers: every class header and lower-case header of
// each module folder.
QHash<QString, QString> QtModulesOfHeaders(const QString& headersPath);
