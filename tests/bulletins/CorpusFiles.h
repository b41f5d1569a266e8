#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "support/Corpus.h"

// The real bulletins of the corpus (bulletins/); tests that need them skip
// where they are absent.
inline QString CorpusBulletinPath(const char* name)
{
    return CorpusPath(QStringLiteral("bulletins/") + QLatin1String(name));
}

inline QByteArray CorpusBulletin(const char* name)
{
    return ReadCorpusFile(QStringLiteral("bulletins/") + QLatin1String(name));
}

// Bulletins of our own in the same forms (tests/data/bulletins/): every
// reader's main paths run on these, the corpus adds the real ones.
inline QString FixtureBulletinPath(const char* name)
{
    return QStringLiteral(NIMBOLO_TEST_DATA "/bulletins/") + QLatin1String(name);
}

inline QByteArray FixtureBulletin(const char* name)
{
    QFile file(FixtureBulletinPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#define REQUIRE_CORPUS(bytes, name)                                                                          \
    REQUIRE_CORPUS_FILE(bytes, QStringLiteral("bulletins/") + QLatin1String(name))

// The same text as a radio receiver delivers it: upper case without umlauts,
// "ZCZC nnn" before and "NNNN" after, CR LF line ends.
inline QByteArray RadioForm(QByteArray text)
{
    text.replace("\r", "");
    QByteArray out = "ZCZC 123\r\n";
    for (const char c : text) {
        switch (static_cast<unsigned char>(c)) {
        case 0xE4:
        case 0xC4:
            out += "AE";
            break;
        case 0xF6:
        case 0xD6:
            out += "OE";
            break;
        case 0xFC:
        case 0xDC:
            out += "UE";
            break;
        case 0xDF:
            out += "SS";
            break;
        case '\n':
            out += "\r\n";
            break;
        default:
            out += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        }
    }
    if (!out.endsWith("\r\n"))
        out += "\r\n";
    return out + "NNNN\r\n";
}

// Replaces the one occurrence of from; fails the test when there is none.
inline QByteArray OneEdit(const QByteArray& text, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = text.indexOf(from);
    if (at < 0 || text.indexOf(from, at + 1) >= 0)
        return QByteArray(); // the caller checks for an empty result
    QByteArray edited = text;
    return edited.replace(at, from.size(), to);
}
