/*
 * Answers locale questions for the rest of the program: the system language as a Windows primary
 * language number, the decimal separator and the log time stamp. Tests can fix the first two
 * through the override variables, which win over the system whenever they hold a value.
 */
#include "LocaleFacts.h"

#include <QDateTime>
#include <QLocale>

namespace {
std::optional<quint16> languageOverride;
std::optional<QString> separatorOverride;

// Languages without an entry map to 0, and the C locale counts as English.
quint16 WindowsPrimaryLanguage(QLocale::Language language)
{
    switch (language) {
    case QLocale::German:
        return 0x07;
    case QLocale::English:
        return 0x09;
    case QLocale::C:
        return 0x09;
    case QLocale::Spanish:
        return 0x0A;
    case QLocale::French:
        return 0x0C;
    case QLocale::Dutch:
        return 0x13;
    case QLocale::Italian:
        return 0x10;
    case QLocale::Japanese:
        return 0x11;
    case QLocale::Danish:
        return 0x06;
    case QLocale::Swedish:
        return 0x1D;
    case QLocale::NorwegianBokmal:
        return 0x14;
    case QLocale::Polish:
        return 0x15;
    case QLocale::Portuguese:
        return 0x16;
    default:
        return 0;
    }
}
} // namespace

quint16 SystemLanguageId()
{
    if (languageOverride)
        return *languageOverride;
    return WindowsPrimaryLanguage(QLocale::system().language());
}

void SetSystemLanguageIdForTests(std::optional<quint16> id)
{
    languageOverride = id;
}

QString LocaleDecimalSeparator()
{
    if (separatorOverride)
        return *separatorOverride;
    // Asking the system locale costs more than a whole report's decoding; the
    // answer is taken once per run.
    static const QString separator = QLocale::system().decimalPoint();
    return separator;
}

void SetDecimalSeparatorForTests(std::optional<QString> separator)
{
    separatorOverride = std::move(separator);
}

QString LogTimeStamp()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // The time part uses a fixed 24-hour pattern, so a locale's AM/PM style never shows in the
    // log.
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), QStringLiteral("HH:mm:ss"));
}

bool IsWindowsNT()
{
    // No check is made: the answer is true on every platform.
    return true;
}
