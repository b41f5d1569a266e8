/*
 * Converts between Windows-1252 bytes and Qt text. A byte outside 0x80..0x9F is the code point of
 * the same number. The 32 bytes in that range go through kHigh: indexed directly when reading, and
 * through a hash built once from it when writing.
 */
#include "Ansi.h"

#include <QHash>

namespace {
// 0x80..0x9F of Windows-1252.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

QChar AnsiToChar(unsigned char byte)
{
    // Example: byte 0x85 gives kHigh[5], and byte 0xE9 falls through to U+00E9.
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHigh[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

QString FromAnsi(const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = AnsiToChar(static_cast<unsigned char>(data[i]));
    return text;
}

QString FromAnsi(const QByteArray& bytes)
{
    return FromAnsi(bytes.constData(), bytes.size());
}

QByteArray ToAnsi(const QString& text)
{
    // Built on the first call only, as a function-local static; later calls reuse it.
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> map;
        for (int i = 0; i < 32; ++i)
            map.insert(kHigh[i], static_cast<char>(0x80 + i));
        return map;
    }();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // In these ranges the code point equals the byte. Any other character is looked up in the
        // reverse hash, and one not in the table becomes '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            bytes.append(static_cast<char>(u));
        else
            bytes.append(reverse.value(u, '?'));
    }
    return bytes;
}
