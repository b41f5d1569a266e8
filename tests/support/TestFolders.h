#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the settings store, the runtime folder and the user's data folders at
// private temporary folders before anything reads them, so no test ever
// touches the user's own files.
void IsolateUserFolders();

// A temporary folder that stands in for the program folder (or the data
// folder); paths end in '/'.
class TempFolder
{
public:
    TempFolder();
    QString Path() const;
    QString FilePath(const QString& name) const { return Path() + name; }
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    bool Exists(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// Gives the settings store a fresh, empty place for one test.
class TempSettings
{
public:
    TempSettings();
    ~TempSettings();
    QString Path() const;

private:
    QTemporaryDir dir_;
};

// Path of a run-time data file as the build places it beside the program.
QString RuntimeFile(const QString& name);
