#pragma once

#include <QString>

#include <optional>

// The system's language as a Windows primary language number (low 8 bits of a
// language identifier): 7 German, 9 English, 10 Spanish, 12 French, 19 Dutch,
// and the usual numbers of a few others; 0 when unknown.
quint16 SystemLanguageId();
// Tests fix the answer; std::nullopt gives the system's again.
void SetSystemLanguageIdForTests(std::optional<quint16> id);

// The decimal separator of the user's locale ("." or "," mostly).
QString LocaleDecimalSeparator();
void SetDecimalSeparatorForTests(std::optional<QString> separator);

// Time stamp of the reception log: the local date in the short date format,
// one blank, the local time in the long time format.
QString LogTimeStamp();

// Whether extended memory may show 25 messages a type. The old check told the
// Windows NT family from the older one; every system we run on today answers
// true.
bool IsWindowsNT();
