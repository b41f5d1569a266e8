#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the command-line tools share: their messages on standard error, their
// arguments, their input files and the times they are given. The tools speak
// to a shell, not to a window, so nothing here is translated.
class CommandLineTool
{
public:
    explicit CommandLineTool(const char* name) : name_(name) {}

    // "name: message" and the hint to --help on standard error; returns 2,
    // the status of a usage error.
    int UsageError(const QString& message) const;
    // "name: message" on standard error; returns status.
    int Fail(int status, const QString& message) const;
    // "name: message" on standard error.
    void Warn(const QString& message) const;

private:
    const char* name_;
};

// Bytes to standard output as they are.
void WriteStandardOutput(const QByteArray& bytes);

class ArgumentReader;
// What every tool answers alike: "--help" and "-h" write its usage, "--version"
// its name and the program's version, on standard output. True when the
// current argument was one of them: the tool then ends with status 0.
bool AnswersHelpOrVersion(const ArgumentReader& arguments, const char* tool, const char* usage);

// Walks the arguments after the program's name. "--" ends the options: what
// follows it is an operand even when it begins with "-"; "-" alone (standard
// input) is always an operand.
class ArgumentReader
{
public:
    // The program's own arguments.
    ArgumentReader();
    explicit ArgumentReader(QStringList arguments);

    // Moves to the next argument; false after the last.
    bool Next();
    const QString& Current() const { return arguments_[index_]; }
    bool IsOption() const;
    bool Is(const char* option) const { return IsOption() && Current() == QLatin1String(option); }
    // An option that may carry its value after '=' ("--name=value").
    bool IsWithValue(const char* option) const;
    // The current option's value: after '=' or the next argument. False when
    // there is none.
    bool Value(QString& value);

private:
    QStringList arguments_;
    qsizetype index_ = -1;
    bool optionsEnded_ = false;
};

// Reads a file, a pipe or "-" (standard input) to its end; only a folder is
// refused, so a pipe from process substitution is read like any file.
// modifiedUtc receives the file's modification time, or now for standard
// input and anything that is not a regular file.
bool ReadInput(const QString& name, QByteArray& content, QDateTime* modifiedUtc = nullptr);

// How a tool names an input in its messages.
QString InputName(const QString& name);

// A UTC date or time as ISO 8601: "2026-10-07T12:05Z", "2026-10-07T12:05:30",
// "2026-10-07" (midnight); a time without a zone is UTC. Invalid otherwise.
QDateTime ParseUtcTime(const QString& text);

// A span back from now ("90m", "24h", "7d", "2w") or a time as ParseUtcTime
// reads it.
QDateTime ParseSpanOrUtcTime(const QString& text);
