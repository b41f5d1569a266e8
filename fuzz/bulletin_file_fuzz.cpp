// Any bytes as a file given to "nimbolo-history import": every bulletin found
// is a piece of the file in order, starts at its "ZCZC" or heading line, and
// the rules for repeats and garbled characters take it.
#include "history/BulletinText.h"
#include "history/HeadingLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool archive = content.startsWith("begin");
    qsizetype from = 0;
    for (const FileBulletin& b : SplitBulletinFile(content)) {
        if (b.Raw.isEmpty())
            __builtin_trap();
        if (!archive) {
            const qsizetype at = content.indexOf(b.Raw, from);
            if (at < 0)
                __builtin_trap();
            from = at + b.Raw.size();
        }
        if (GarbledCount(b.Raw) > b.Raw.size() || ContentHash(b.Raw).size() != 32)
            __builtin_trap();
        const HeadingParts parts = ParseHeading(b.HeadingLine);
        if (parts.Valid && (parts.Day < 1 || parts.Day > 31 || parts.Hour > 23 || parts.Minute > 59))
            __builtin_trap();
    }
    // A repeat is a repeat whatever its line ends.
    QByteArray crlf = content;
    crlf.replace("\r\n", "\n").replace("\r", "\n");
    if (!crlf.contains('\0') &&
        ComparableText(crlf) != ComparableText(QByteArray(crlf).replace("\n", "\r\n")))
        __builtin_trap();
    return 0;
}
