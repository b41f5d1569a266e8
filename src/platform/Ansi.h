#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 at the boundary between the byte-keeping core and whatever
// shows text. All 256 bytes map to a character and back; the five bytes that
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as
// the control characters of the same number.
QString FromAnsi(const QByteArray& bytes);
QString FromAnsi(const char* data, qsizetype size);
QChar AnsiToChar(unsigned char byte);
// Characters outside the code page become '?'.
QByteArray ToAnsi(const QString& text);
