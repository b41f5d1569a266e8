/*
 * Implements the tools' shared command-line handling: messages on standard error, an argument
 * cursor, reading whole inputs, and parsing times. ArgumentReader starts before the first
 * argument, so Next must be called before Current, and Value may move the cursor past an option's
 * value. ReadInput and ParseSpanOrUtcTime take now from TheClock, so a test clock sets both.
 */
#include "platform/CommandLine.h"

#include "platform/Clock.h"
#include "platform/Version.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstdio>

int CommandLineTool::UsageError(const QString& message) const
{
    Warn(message);
    std::fprintf(stderr, "Try '%s --help'.\n", name_);
    return 2;
}

int CommandLineTool::Fail(int status, const QString& message) const
{
    Warn(message);
    return status;
}

void CommandLineTool::Warn(const QString& message) const
{
    std::fprintf(stderr, "%s: %s\n", name_, qPrintable(message));
}

void WriteStandardOutput(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

bool AnswersHelpOrVersion(const ArgumentReader& arguments, const char* tool, const char* usage)
{
    if (arguments.Is("--help") || arguments.Is("-h")) {
        WriteStandardOutput(usage);
        return true;
    }
    if (arguments.Is("--version")) {
        std::printf("%s (PC Nimbolo) %s\n", tool, kVersionNumber);
        return true;
    }
    return false;
}

ArgumentReader::ArgumentReader() : ArgumentReader(QCoreApplication::arguments().mid(1)) {}

ArgumentReader::ArgumentReader(QStringList arguments) : arguments_(std::move(arguments)) {}

// Example: for "-o", "--", "-x", the second Next skips "--" and lands on "-x", which IsOption then
// refuses. Any later "--" is kept as an operand.
bool ArgumentReader::Next()
{
    ++index_;
    if (!optionsEnded_ && index_ < arguments_.size() && arguments_[index_] == QLatin1String("--")) {
        optionsEnded_ = true;
        ++index_;
    }
    return index_ < arguments_.size();
}

bool ArgumentReader::IsOption() const
{
    const QString& argument = Current();
    // Requiring more than one character keeps a lone "-" an operand.
    return !optionsEnded_ && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

bool ArgumentReader::IsWithValue(const char* option) const
{
    return Is(option) || (IsOption() && Current().startsWith(QLatin1String(option) + QLatin1Char('=')));
}

bool ArgumentReader::Value(QString& value)
{
    const qsizetype equals = Current().indexOf(QLatin1Char('='));
    // Only a long option takes its value after '=', and only when '=' is not its first character.
    // Otherwise the next argument is consumed, even if it looks like an option.
    if (Current().startsWith(QLatin1String("--")) && equals > 0) {
        value = Current().mid(equals + 1);
        return true;
    }
    if (index_ + 1 >= arguments_.size())
        return false;
    value = arguments_[++index_];
    return true;
}

bool ReadInput(const QString& name, QByteArray& content, QDateTime* modifiedUtc)
{
    QFile file;
    bool opened;
    QDateTime modified;
    if (name == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        const QFileInfo info(name);
        file.setFileName(name);
        opened = !info.isDir() && file.open(QIODevice::ReadOnly);
        if (info.isFile())
            modified = info.lastModified().toUTC();
    }
    // The time is set even when opening fails, so the caller always gets one.
    if (modifiedUtc)
        *modifiedUtc = modified.isValid() ? modified : TheClock().NowUtc();
    if (!opened)
        return false;
    content.clear();
    // A pipe has no size to ask for: read in chunks until its end.
    char buffer[65536];
    // Reading stops when read returns 0; a negative result is a read error.
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        content.append(buffer, got);
    }
    return file.error() == QFileDevice::NoError;
}

QString InputName(const QString& name)
{
    return name == QLatin1String("-") ? QStringLiteral("standard input") : name;
}

QDateTime ParseUtcTime(const QString& text)
{
    QString iso = text.trimmed();
    // A lowercase trailing z is turned into Z for the ISO parser.
    if (iso.endsWith(QLatin1Char('z')))
        iso.back() = QLatin1Char('Z');
    QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
    if (!time.isValid()) {
        // A date alone is its midnight in UTC, even where local midnight
        // does not exist. QDate reads only the front of a longer text.
        const QDate date = iso.size() == 10 ? QDate::fromString(iso, Qt::ISODate) : QDate();
        if (!date.isValid())
            return {};
        time = QDateTime(date, QTime(0, 0), QTimeZone::utc());
    }
    // A time without a zone is read as local. It is relabelled as UTC, keeping its clock reading,
    // rather than converted.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeZone(QTimeZone::utc());
    return time.toUTC();
}

QDateTime ParseSpanOrUtcTime(const QString& text)
{
    // One to six digits and one unit letter, with no space between. "90m" is 90 minutes; "2w" is 2
    // × 10080 = 20160 minutes. Any other text, such as "1.5h", goes to ParseUtcTime.
    static const QRegularExpression span(QStringLiteral("^(\\d{1,6})([mhdw])$"));
    const QRegularExpressionMatch match = span.match(text.trimmed());
    if (!match.hasMatch())
        return ParseUtcTime(text);
    const qint64 count = match.captured(1).toLongLong();
    const QChar unit = match.captured(2).at(0);
    const qint64 minutes = unit == u'm'   ? count
                           : unit == u'h' ? count * 60
                           : unit == u'd' ? count * 1440
                                          : count * 10080;
    // Example: "24h" is 1440 minutes, so the result is now minus 86400 seconds.
    return TheClock().NowUtc().addSecs(-minutes * 60);
}
