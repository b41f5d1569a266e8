/*
 * Folds text into the one spelling the search index and its queries compare. ASCII letters are
 * upper-cased, umlauts and ß are written out as two letters, and any other character goes through
 * QChar::toUpper. FoldText walks the QString one character at a time and can record, for each
 * output character, the index of the input character it came from. FoldAnsi folds every code-page
 * byte once through FoldText into a 256-entry table, then folds raw bytes by lookup.
 */
#include "history/Folding.h"

#include "platform/Ansi.h"

#include <array>

QString FoldText(const QString& text, QList<qsizetype>* origin)
{
    QString folded;
    // Reserves room for about one two-letter expansion in sixteen characters; the string grows
    // further if a text needs it.
    folded.reserve(text.size() + text.size() / 16);
    if (origin) {
        origin->clear();
        origin->reserve(text.size() + text.size() / 16);
    }
    // Each output character is appended together with its source index, so folded and origin
    // always have the same length.
    auto put = [&](QChar c, qsizetype from) {
        folded.append(c);
        if (origin)
            origin->append(from);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A letter with combining marks after it ("o" + U+0308): composed
        // first (NFC), so it folds as the precomposed letter does.
        if (i + 1 < text.size() && text.at(i + 1).unicode() >= 0x300 && text.at(i + 1).isMark()) {
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end).unicode() >= 0x300 && text.at(end).isMark())
                ++end;
            const QString composed = text.mid(i, end - i).normalized(QString::NormalizationForm_C);
            // The composed form is used only when NFC shortened the run: "o" + U+0308 becomes ö
            // and folds to OE, and both letters point at the base letter's index. A mark with no
            // precomposed form falls through and is folded on its own in a later round.
            if (composed.size() < end - i) {
                // Folded without origin, since every character of this part maps to index i
                // anyway.
                const QString part = FoldText(composed);
                for (const QChar f : part)
                    put(f, i);
                // The loop's ++i then lands on the first character after the marks.
                i = end - 1;
                continue;
            }
        }
        if (c < 0x80) { // most of every bulletin
            // a to z less 32 gives A to Z; digits, blanks and signs stay as they are, one
            // character for one.
            put(QChar(c >= u'a' && c <= u'z' ? c - 32 : c), i);
            continue;
        }
        switch (c) {
        case u'\u00C4': // Ä
        case u'\u00E4': // ä
            put(u'A', i), put(u'E', i);
            break;
        case u'\u00D6': // Ö
        case u'\u00F6': // ö
            put(u'O', i), put(u'E', i);
            break;
        case u'\u00DC': // Ü
        case u'\u00FC': // ü
            put(u'U', i), put(u'E', i);
            break;
        case u'\u00DF': // ß
        case u'\u1E9E': // capital ß
            put(u'S', i), put(u'S', i);
            break;
        default:
            // E.g. é becomes É, one character for one.
            put(QChar(c).toUpper(), i);
        }
    }
    return folded;
}

QString FoldAnsi(const QByteArray& raw)
{
    struct Folded
    {
        std::array<char16_t, 2> chars{};
        int size = 0;
    };
    // Built on the first call and then kept; C++ makes this static's initialisation run once even
    // with threads.
    static const std::array<Folded, 256> table = [] {
        std::array<Folded, 256> t;
        for (int b = 0; b < 256; ++b) {
            const QString f = FoldText(QString(AnsiToChar(static_cast<unsigned char>(b))));
            // At most two characters are kept per byte, e.g. a byte that decodes to ä stores A and
            // E with size 2.
            t[b].size = int(std::min<qsizetype>(f.size(), 2));
            for (int i = 0; i < t[b].size; ++i)
                t[b].chars[i] = f.at(i).unicode();
        }
        return t;
    }();
    // Two characters per byte is the most the table holds, so the buffer cannot overrun; the
    // resize below trims it to what was written.
    QString folded(raw.size() * 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    char16_t* const start = out;
    for (const char c : raw) {
        const Folded& f = table[static_cast<unsigned char>(c)];
        *out++ = f.chars[0];
        if (f.size > 1)
            *out++ = f.chars[1];
    }
    folded.resize(out - start);
    return folded;
}
