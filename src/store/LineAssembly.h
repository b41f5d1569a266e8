#pragma once

#include "store/WetterData.h"

// Cuts the receiver's byte stream into lines: LF and 0x81 end a line, CR and
// 0x80 are dropped, every other byte belongs to the current line. A zero byte
// ends the line's readable text: what follows it up to the line end is
// dropped. Lines have no length limit, so no byte of a long line is lost.
// Bytes after the last line end form no line.
class LineAssembly
{
public:
    // Returns true when the byte ended a line (the line went to lines).
    bool Feed(quint8 byte, TLines& lines)
    {
        switch (byte) {
        case 0x0D:
        case 0x80:
            return false;
        case 0x0A:
        case 0x81:
            lines.append(line_);
            line_.clear();
            cut_ = false;
            return true;
        case 0x00:
            cut_ = true;
            return false;
        default:
            if (!cut_)
                line_.append(static_cast<char>(byte));
            return false;
        }
    }

    // A run of plain characters (no control byte among them).
    void Append(const char* data, qsizetype size)
    {
        if (!cut_)
            line_.append(data, size);
    }

    void Reset()
    {
        line_.clear();
        cut_ = false;
    }

private:
    QByteArray line_;
    bool cut_ = false;
};
